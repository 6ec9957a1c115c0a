# Runs in the client at start-up: applies the filter to a source so that the
# properties panel builds the setup panel.
from paraview.simple import *

source = Sphere()
pellunor = pvPellunor(Input=source)
Show(pellunor)
SetActiveSource(pellunor)
Render()
