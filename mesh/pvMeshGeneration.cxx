#include "mesh/pvMeshGeneration.h"

#include "case/pvCaseFolder.h"
#include "mesh/pvChord.h"
#include "text/pvText.h"

//-----------------------------------------------------------------------------
pvReferenceChord pvMeasureReferenceChord(
  const QString& upperProfilePath, const QString& lowerProfilePath)
{
  pvReferenceChord measured;
  measured.profilePath = !pvIsChosen(lowerProfilePath) && pvIsChosen(upperProfilePath)
    ? upperProfilePath
    : lowerProfilePath;
  measured.chord = pvMeasureChord(measured.profilePath.toUtf8().toStdString());
  if (measured.chord == 0.0)
  {
    measured.report = pvReport::warning(pvText::tr("       Chord Length Not Measured       "),
      pvText::tr("No chord length could be measured from the profile file \"%1\": it is "
                 "missing, unreadable, empty or has no x beyond 0. The chord length is taken as "
                 "0, so neither the viscosity nor the geometry can be scaled to a Reynolds "
                 "number, and the FFD box is not rescaled.")
        .arg(measured.profilePath));
  }
  return measured;
}
