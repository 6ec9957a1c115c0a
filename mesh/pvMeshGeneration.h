#ifndef pvMeshGeneration_h
#define pvMeshGeneration_h

#include "text/pvReport.h"

#include <QString>

/// The measured chord of the case: which profile was measured, and the
/// warning when no chord came out of it.
struct pvReferenceChord
{
  double chord = 0.0;
  /// The profile measured: the lower one when chosen, else the upper one.
  QString profilePath;
  pvReport report;
};

/// Measures the chord from the lower profile, or the upper one when only
/// that is chosen (Reynolds scaling and the run script need it).
pvReferenceChord pvMeasureReferenceChord(
  const QString& upperProfilePath, const QString& lowerProfilePath);

#endif
