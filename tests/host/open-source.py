# Runs in the client at start-up: a source to apply the filter to from the menu.
from paraview.simple import *

source = Sphere()
Show(source)
SetActiveSource(source)
Render()
