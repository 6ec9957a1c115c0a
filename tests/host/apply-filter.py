# Runs in the client at start-up: applies the filter to a source so that the
# properties panel builds the setup panel. The views are left as the client's
# Apply leaves them: the source shown, the filter's output in no view.
from paraview.simple import *

source = Sphere()
Show(source)
pellunor = pvPellunor(Input=source)
SetActiveSource(pellunor)
Render()
