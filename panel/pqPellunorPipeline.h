#ifndef pqPellunorPipeline_h
#define pqPellunorPipeline_h

#include <QObject>
#include <QPointer>
#include <QString>

class pqPropertyWidget;

/// The case inside the client: the airfoil outline, the mesh, the design box
/// and the flow solutions as sources of the Pipeline Browser, created and
/// shown the way a user's would be (one undo step each) and found again on
/// every later call, so that each part of the case is one source however
/// often it is shown. Outside a full client (no application core, as when
/// the panel is built without one) every call does nothing.
class pqPellunorPipeline : public QObject
{
  Q_OBJECT

public:
  /// `panel` is the setup panel; its filter's output is hidden wherever the
  /// case is shown, since the dataset under the filter only carries the panel.
  explicit pqPellunorPipeline(pqPropertyWidget* panel);

  /// Once both profiles are chosen, draws their closed outline in the x-y
  /// plane as one source named after the two files, scaled by `chordScale`
  /// about the origin as the mesh is (the mesh's chord over the profiles').
  /// The source offers no handles: the airfoil is changed in its files.
  void showOutline(
    const QString& upperProfilePath, const QString& lowerProfilePath, double chordScale = 1.0);

  /// Loads the case's mesh with the OpenFOAM reader (reloading it when it is
  /// loaded already), with its edges, and looks along z at the airfoil. Does
  /// nothing while the case holds no mesh.
  void showMesh(const QString& caseFolder);

  /// Shows the case's FFD box as one source, a reader of its file that the
  /// view draws as the lattice (the control points joined along its lines).
  /// Hides the one shown while the case holds no readable box.
  void showDesignBox(const QString& caseFolder);

  /// Once the run has written solution folders, reloads the mesh reader so
  /// that the time controls step through them, and goes to the latest.
  void showSolutions(const QString& caseFolder);

  /// What a case folder holds, as a case reopened: the outline of the
  /// profiles, the mesh and the design box when the folder holds them, the
  /// solutions as time steps, the camera on the airfoil.
  void showCase(const QString& caseFolder, const QString& upperProfilePath,
    const QString& lowerProfilePath, double chordScale);

private Q_SLOTS:
  /// After an undo or redo: the case's sources are shown as applied.
  void settleAfterUndo();

private:
  QPointer<pqPropertyWidget> panel;

  Q_DISABLE_COPY(pqPellunorPipeline)
};

#endif
