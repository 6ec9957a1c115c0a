# Stand-in of the Korvex image's environment script, for the project's tests
# only. The stand-in docker sources it (with bash) before every job line,
# where the image would source /home/korvexuser/korvex/loadKorvex.sh.
pellunor_image="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# OpenFOAM: Debian's v1912 utilities in /usr/bin, found through WM_PROJECT_DIR.
export WM_PROJECT=OpenFOAM
export WM_PROJECT_DIR=/usr/share/openfoam

# The image's launchers (python, ...) and python modules.
export PATH="$pellunor_image/bin:$PATH"
export PYTHONPATH="$pellunor_image/python${PYTHONPATH:+:$PYTHONPATH}"
unset pellunor_image
