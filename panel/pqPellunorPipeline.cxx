#include "pqPellunorPipeline.h"

#include "case/pvCaseFolder.h"
#include "case/pvDecomposition.h"
#include "case/pvFoamCase.h"
#include "text/pvTextFile.h"
#include "ffd/pvFFDBoxPoints.h"
#include "mesh/pvProfileOutline.h"

#include "pqActiveObjects.h"
#include "pqApplicationCore.h"
#include "pqObjectBuilder.h"
#include "pqPipelineSource.h"
#include "pqPropertyWidget.h"
#include "pqRenderView.h"
#include "pqServer.h"
#include "pqServerManagerModel.h"
#include "pqUndoStack.h"
#include "vtkDataAssemblyUtilities.h"
#include "vtkNew.h"
#include "vtkPVDataInformation.h"
#include "vtkSMAnimationSceneProxy.h"
#include "vtkSMParaViewPipelineControllerWithRendering.h"
#include "vtkSMPropertyHelper.h"
#include "vtkSMReaderReloadHelper.h"
#include "vtkSMSourceProxy.h"
#include "vtkSMViewProxy.h"

#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
// Each part of the case is marked on its proxy, so that it is found again by
// a later call, by a panel made anew, and after a saved state is loaded.
const char* const roleKey = "pvPellunor.role";
const char* const outlineRole = "outline";
const char* const meshRole = "mesh";
const char* const boxRole = "designBox";
// The panel's own kinds of source (the plug-in's server-manager XML).
const char* const ownGroup = "pellunor_sources";
const char* const outlineKind = "AirfoilOutline";
const char* const boxKind = "DesignBoxReader";
// The wall patch of the case's patch list (createPatchDict).
const char* const wingPatch = "patch/wing";

/// The parts of the client that the pipeline steps need.
struct pqClient
{
  pqServer* server = nullptr;
  pqObjectBuilder* builder = nullptr;
  pqServerManagerModel* model = nullptr;
  /// The render view to show the case in; none when the client has none.
  pqRenderView* view = nullptr;
};

/// False outside a full client (no application core or no server).
bool findClient(pqClient& client)
{
  pqApplicationCore* core = pqApplicationCore::instance();
  if (!core)
  {
    return false;
  }
  client.server = pqActiveObjects::instance().activeServer();
  if (!client.server)
  {
    client.server = core->getActiveServer();
  }
  client.builder = core->getObjectBuilder();
  client.model = core->getServerManagerModel();
  if (!client.server || !client.builder || !client.model)
  {
    return false;
  }
  client.view = qobject_cast<pqRenderView*>(pqActiveObjects::instance().activeView());
  if (!client.view)
  {
    const QList<pqRenderView*> views = client.model->findItems<pqRenderView*>(client.server);
    client.view = views.isEmpty() ? nullptr : views.first();
  }
  return true;
}

/// Keeps the panel's filter the active source while the case's sources are
/// made. Registering a source makes it the active one, and the Properties
/// panel would tear down and rebuild its widgets for it and back again, in
/// the middle of the user's work on the form; the client's views of the
/// active objects hear nothing of the detour.
class pqKeepActiveSource
{
public:
  pqKeepActiveSource()
    : active(pqActiveObjects::instance().activeSource())
    , wasBlocked(pqActiveObjects::instance().blockSignals(true))
  {
  }
  ~pqKeepActiveSource()
  {
    pqActiveObjects& objects = pqActiveObjects::instance();
    if (this->active && objects.activeSource() != this->active)
    {
      objects.setActiveSource(this->active);
    }
    objects.blockSignals(this->wasBlocked);
  }

private:
  QPointer<pqPipelineSource> active;
  bool wasBlocked;
};

pqPipelineSource* findRole(const pqClient& client, const char* role)
{
  for (pqPipelineSource* source : client.model->findItems<pqPipelineSource*>(client.server))
  {
    vtkSMProxy* proxy = source->getProxy();
    if (proxy->HasAnnotation(roleKey) && std::strcmp(proxy->GetAnnotation(roleKey), role) == 0)
    {
      return source;
    }
  }
  return nullptr;
}

pqPipelineSource* createSource(
  const pqClient& client, const char* xmlName, const char* role, const QString& name)
{
  pqPipelineSource* source =
    client.builder->createSource(QLatin1String(ownGroup), QLatin1String(xmlName), client.server);
  if (source)
  {
    source->getProxy()->SetAnnotation(roleKey, role);
    source->rename(name);
  }
  return source;
}

std::size_t pointCount(pqPipelineSource* source)
{
  return vtkSMPropertyHelper(source->getProxy(), "Points").GetNumberOfElements() / 3;
}

/// The source of `role` to hold `count` points under `name`: `found` (the
/// one there is, if any), or a new one. The point sources hand their own
/// point list on as their output's points, and every copy downstream (the
/// geometry the view draws, the data caches) keeps that very list, with its
/// cells, until it runs again. Written into the same list, fewer points would
/// leave those cells numbering points past its end, and the next render that
/// measures them writes there: a source that is to hold fewer points is made
/// anew. More points, or as many, leave every kept cell inside the list. A
/// source that the user has built on stays, as the user's filters need it.
pqPipelineSource* pointSource(const pqClient& client, pqPipelineSource* found,
  const char* xmlName, const char* role, const QString& name, std::size_t count)
{
  pqPipelineSource* source = found;
  // A source of another kind (a poly-line source that an older panel made,
  // loaded with a saved state) is replaced as well.
  const bool otherKind = source && std::strcmp(source->getProxy()->GetXMLName(), xmlName) != 0;
  if (source && (otherKind || pointCount(source) > count) && source->getAllConsumers().isEmpty())
  {
    client.builder->destroy(source);
    source = nullptr;
  }
  if (!source)
  {
    return createSource(client, xmlName, role, name);
  }
  if (source->getSMName() != name)
  {
    source->rename(name);
  }
  return source;
}

void setPoints(pqPipelineSource* source, const std::vector<pvPoint>& points)
{
  std::vector<double> values;
  values.reserve(3 * points.size());
  for (const pvPoint& point : points)
  {
    values.insert(values.end(), point.begin(), point.end());
  }
  vtkSMProxy* proxy = source->getProxy();
  vtkSMPropertyHelper property(proxy, "Points");
  // The sources take new coordinates for the same number of points without
  // marking themselves modified, and would go on drawing the old ones: a
  // change of the count makes them run again. The step between holds the
  // last point twice: the list grows and comes back to its length, and the
  // cells kept downstream, which never number more points than it holds
  // (see pointSource), stay inside it.
  if (!values.empty() && property.GetNumberOfElements() == values.size())
  {
    std::vector<double> longer = values;
    longer.insert(longer.end(), values.end() - 3, values.end());
    property.Set(longer.data(), static_cast<unsigned int>(longer.size()));
    proxy->UpdateVTKObjects();
  }
  property.Set(values.data(), static_cast<unsigned int>(values.size()));
  proxy->UpdateVTKObjects();
}

/// Shows the source in the view as applied (no pending Apply) and hides the
/// panel's own filter there, and the dataset it was applied to, which Apply
/// leaves shown in its place: it would stand in front of the case. Returns
/// the representation, or none without a view.
vtkSMProxy* show(const pqClient& client, pqPipelineSource* source, pqPropertyWidget* panel)
{
  source->setModifiedState(pqProxy::UNMODIFIED);
  if (!client.view)
  {
    return nullptr;
  }
  vtkNew<vtkSMParaViewPipelineControllerWithRendering> controller;
  vtkSMViewProxy* view = client.view->getViewProxy();
  if (panel)
  {
    if (auto* filter = vtkSMSourceProxy::SafeDownCast(panel->proxy()))
    {
      controller->Hide(filter, 0, view);
      vtkSMPropertyHelper inputs(filter, "Input", /*quiet=*/true);
      for (unsigned int i = 0; i < inputs.GetNumberOfElements(); ++i)
      {
        if (auto* input = vtkSMSourceProxy::SafeDownCast(inputs.GetAsProxy(i)))
        {
          controller->Hide(input, static_cast<int>(inputs.GetOutputPort(i)), view);
        }
      }
    }
  }
  auto* producer = vtkSMSourceProxy::SafeDownCast(source->getProxy());
  return producer ? controller->Show(producer, 0, view) : nullptr;
}

void setColor(vtkSMProxy* representation, double red, double green, double blue)
{
  const double color[3] = { red, green, blue };
  vtkSMPropertyHelper(representation, "AmbientColor").Set(color, 3);
  vtkSMPropertyHelper(representation, "DiffuseColor").Set(color, 3);
}

/// Puts the camera on the +z side of `bounds`, looking down z at their
/// middle with y up, far enough back that the x-y extent fills the view with
/// a margin.
void lookAlongZ(pqRenderView* view, const double bounds[6])
{
  if (!view || !(bounds[0] <= bounds[1]) || !(bounds[2] <= bounds[3]) ||
    !(bounds[4] <= bounds[5]))
  {
    return;
  }
  const double width = std::max(bounds[1] - bounds[0], 1e-6);
  const double height = std::max(bounds[3] - bounds[2], 1e-6);
  double aspect = 1.0;
  if (QWidget* widget = view->widget())
  {
    if (widget->height() > 0 && widget->width() > 0)
    {
      aspect = static_cast<double>(widget->width()) / widget->height();
    }
  }
  // Where the camera stands is no step of the case: the client keeps camera
  // moves out of its undo stack, and an undo must take away the source.
  BEGIN_UNDO_EXCLUDE();
  vtkSMProxy* proxy = view->getProxy();
  double angle = vtkSMPropertyHelper(proxy, "CameraViewAngle").GetAsDouble();
  if (!(angle > 0.0 && angle < 180.0))
  {
    angle = 30.0;
  }
  const double halfHeight = 0.5 * 1.3 * std::max(width / aspect, height);
  const double distance = halfHeight / std::tan(0.5 * angle * 3.14159265358979323846 / 180.0);
  const double focal[3] = { 0.5 * (bounds[0] + bounds[1]), 0.5 * (bounds[2] + bounds[3]),
    0.5 * (bounds[4] + bounds[5]) };
  const double position[3] = { focal[0], focal[1], bounds[5] + distance };
  const double up[3] = { 0.0, 1.0, 0.0 };
  vtkSMPropertyHelper(proxy, "CameraFocalPoint").Set(focal, 3);
  vtkSMPropertyHelper(proxy, "CameraPosition").Set(position, 3);
  vtkSMPropertyHelper(proxy, "CameraViewUp").Set(up, 3);
  vtkSMPropertyHelper(proxy, "CameraParallelScale").Set(halfHeight);
  vtkSMPropertyHelper(proxy, "CenterOfRotation").Set(focal, 3);
  proxy->UpdateVTKObjects();
  END_UNDO_EXCLUDE();
}

/// The region of the airfoil in the mesh: the bounds of its wall patch, or
/// of the whole mesh when the reader offers no such patch. The reader shows
/// the cells only (so that it counts the cells checkMesh counts); the patch is
/// read for the measurement alone, from the reader's cached mesh.
void airfoilBounds(pqPipelineSource* mesh, double bounds[6])
{
  auto* proxy = vtkSMSourceProxy::SafeDownCast(mesh->getProxy());
  vtkSMPropertyHelper regions(proxy, "MeshRegions");
  const int shown = regions.GetStatus(wingPatch, 0);
  regions.SetStatus(wingPatch, 1);
  proxy->UpdateVTKObjects();
  proxy->UpdatePipeline();
  vtkPVDataInformation* wing = proxy->GetSubsetDataInformation(
    0, "/Root/boundary/wing", vtkDataAssemblyUtilities::HierarchyName());
  const bool found = wing && wing->GetNumberOfPoints() > 0;
  if (found)
  {
    wing->GetBounds(bounds);
  }
  regions.SetStatus(wingPatch, shown);
  proxy->UpdateVTKObjects();
  proxy->UpdatePipeline();
  if (!found)
  {
    proxy->GetDataInformation(0)->GetBounds(bounds);
  }
}

std::string utf8(const QString& text)
{
  return text.toUtf8().toStdString();
}

/// The mesh's name in the Pipeline Browser, in the style of the other parts.
QString meshName(const std::string& markerName)
{
  return pqPellunorPipeline::tr("Mesh (%1)").arg(QString::fromStdString(markerName));
}

/// Loads the mesh of the case into its reader, reloading the files when the
/// reader exists already; none while the case holds no mesh.
pqPipelineSource* loadMesh(const pqClient& client, const std::string& caseDir)
{
  if (!QFileInfo::exists(QString::fromStdString(pvCasePath(caseDir, "constant/polyMesh/boundary"))))
  {
    return nullptr;
  }
  // The reader opens a case through a file in its folder; any empty file
  // with the .foam extension will do.
  const std::string markerName = pvFoamMarkerName(caseDir);
  const std::string marker = pvCasePath(caseDir, markerName);
  if (!QFileInfo::exists(QString::fromStdString(marker)))
  {
    pvWriteTextFile(marker, "");
  }

  // A case split for a run on several cores holds its parts, and that run's
  // solutions, in processor0, processor1, ...: the reader then reads the
  // parts as one mesh.
  const int caseType = pvIsDecomposed(caseDir) ? 0 : 1;
  pqPipelineSource* mesh = findRole(client, meshRole);
  if (mesh)
  {
    vtkSMProxy* proxy = mesh->getProxy();
    if (vtkSMPropertyHelper(proxy, "CaseType").GetAsInt() != caseType)
    {
      vtkSMPropertyHelper(proxy, "CaseType").Set(caseType);
      proxy->UpdateVTKObjects();
    }
    if (marker != vtkSMPropertyHelper(proxy, "FileName").GetAsString())
    {
      vtkSMPropertyHelper(proxy, "FileName").Set(marker.c_str());
      proxy->UpdateVTKObjects();
    }
    const QString name = meshName(markerName);
    if (mesh->getSMName() != name)
    {
      mesh->rename(name);
    }
    // A scaled or regenerated mesh, or new solution folders, are seen only
    // after the reader has scanned the case again.
    vtkNew<vtkSMReaderReloadHelper> reloader;
    reloader->ReloadFiles(vtkSMSourceProxy::SafeDownCast(proxy));
  }
  else
  {
    mesh = client.builder->createReader(QStringLiteral("sources"),
      QStringLiteral("OpenFOAMReader"), QStringList(QString::fromStdString(marker)), client.server);
    if (!mesh)
    {
      return nullptr;
    }
    vtkSMProxy* proxy = mesh->getProxy();
    proxy->SetAnnotation(roleKey, meshRole);
    mesh->rename(meshName(markerName));
    vtkSMPropertyHelper(proxy, "CaseType").Set(caseType);
    proxy->UpdateVTKObjects();
  }
  vtkSMSourceProxy::SafeDownCast(mesh->getProxy())->UpdatePipelineInformation();
  return mesh;
}

/// The case's mesh loaded (see loadMesh) and shown with its edges.
pqPipelineSource* showMeshSource(
  const pqClient& client, const std::string& caseDir, pqPropertyWidget* panel)
{
  pqPipelineSource* mesh = loadMesh(client, caseDir);
  if (vtkSMProxy* representation = mesh ? show(client, mesh, panel) : nullptr)
  {
    vtkSMPropertyHelper(representation, "Representation").Set("Surface With Edges");
    representation->UpdateVTKObjects();
  }
  return mesh;
}
}

//-----------------------------------------------------------------------------
pqPellunorPipeline::pqPellunorPipeline(pqPropertyWidget* panel)
  : QObject(panel)
  , panel(panel)
{
  if (pqApplicationCore* core = pqApplicationCore::instance())
  {
    if (pqUndoStack* stack = core->getUndoStack())
    {
      // Queued: the stack reports before the client has made the proxies'
      // items of a redo and marked them.
      QObject::connect(stack, &pqUndoStack::undone, this, &pqPellunorPipeline::settleAfterUndo,
        Qt::QueuedConnection);
      QObject::connect(stack, &pqUndoStack::redone, this, &pqPellunorPipeline::settleAfterUndo,
        Qt::QueuedConnection);
    }
  }
}

//-----------------------------------------------------------------------------
void pqPellunorPipeline::showOutline(
  const QString& upperProfilePath, const QString& lowerProfilePath, double chordScale)
{
  pqClient client;
  if (!pvIsChosen(upperProfilePath) || !pvIsChosen(lowerProfilePath) || !findClient(client))
  {
    return;
  }
  const pqKeepActiveSource keepActive;
  std::vector<pvPoint> outline = pvAirfoilOutline(
    pvReadProfilePoints(utf8(upperProfilePath)), pvReadProfilePoints(utf8(lowerProfilePath)));
  // The mesh scaled to a Reynolds number is the profiles' airfoil scaled
  // about the origin (the leading edge) in x and y: the outline follows.
  if (chordScale > 0.0 && std::isfinite(chordScale))
  {
    for (pvPoint& point : outline)
    {
      point[0] *= chordScale;
      point[1] *= chordScale;
    }
  }
  const QString name = pvOutlineSourceName(upperProfilePath, lowerProfilePath);
  pqPipelineSource* source = findRole(client, outlineRole);
  // A profile that holds no points empties a shown outline (under the new
  // name), so that what is drawn never belongs to other files.
  if (!source && outline.empty())
  {
    return;
  }

  BEGIN_UNDO_SET(tr("Show Airfoil Outline"));
  source = pointSource(client, source, outlineKind, outlineRole, name, outline.size());
  if (!source)
  {
    END_UNDO_SET();
    return;
  }
  // An empty closed line would still refer to a first point.
  vtkSMPropertyHelper(source->getProxy(), "Closed").Set(outline.empty() ? 0 : 1);
  setPoints(source, outline);
  if (vtkSMProxy* representation = show(client, source, this->panel))
  {
    vtkSMPropertyHelper(representation, "LineWidth").Set(3.0);
    setColor(representation, 1.0, 0.35, 0.0);
    representation->UpdateVTKObjects();
  }
  END_UNDO_SET();

  // Until there is a mesh, the outline is what there is to look at.
  if (client.view && !findRole(client, meshRole) && !outline.empty())
  {
    vtkSMSourceProxy::SafeDownCast(source->getProxy())->UpdatePipeline();
    double bounds[6];
    vtkSMSourceProxy::SafeDownCast(source->getProxy())->GetDataInformation(0)->GetBounds(bounds);
    lookAlongZ(client.view, bounds);
  }
  if (client.view)
  {
    client.view->render();
  }
}

//-----------------------------------------------------------------------------
void pqPellunorPipeline::showMesh(const QString& caseFolder)
{
  pqClient client;
  if (!pvIsChosen(caseFolder) || !findClient(client))
  {
    return;
  }
  const pqKeepActiveSource keepActive;
  BEGIN_UNDO_SET(tr("Show Mesh"));
  pqPipelineSource* mesh = showMeshSource(client, utf8(caseFolder), this->panel);
  double bounds[6] = { 1, -1, 1, -1, 1, -1 };
  if (mesh)
  {
    airfoilBounds(mesh, bounds);
  }
  END_UNDO_SET();
  if (mesh && client.view)
  {
    lookAlongZ(client.view, bounds);
    client.view->render();
  }
}

//-----------------------------------------------------------------------------
void pqPellunorPipeline::showDesignBox(const QString& caseFolder)
{
  pqClient client;
  if (!pvIsChosen(caseFolder) || !findClient(client))
  {
    return;
  }
  const pqKeepActiveSource keepActive;
  const std::string boxPath = pvCasePath(utf8(caseFolder), "FFD/wingFFD.xyz");
  std::string boxText;
  pvReadTextFile(boxPath, boxText);
  pqPipelineSource* source = findRole(client, boxRole);
  // A box that cannot be read is no box: the reader would fill the client's
  // message window with its complaints, and what it drew would be wrong.
  // The one shown is hidden.
  if (pvFFDBoxPoints(boxText).empty())
  {
    if (source && client.view)
    {
      vtkNew<vtkSMParaViewPipelineControllerWithRendering> controller;
      controller->Hide(vtkSMSourceProxy::SafeDownCast(source->getProxy()), 0,
        client.view->getViewProxy());
      client.view->render();
    }
    return;
  }

  BEGIN_UNDO_SET(tr("Show Design Box"));
  // The box of an older panel (loose points, from a saved state) gives way
  // to the reader, unless the user has built on it.
  if (source && std::strcmp(source->getProxy()->GetXMLName(), boxKind) != 0 &&
    source->getAllConsumers().isEmpty())
  {
    client.builder->destroy(source);
    source = nullptr;
  }
  if (!source)
  {
    source = createSource(client, boxKind, boxRole, tr("Design Box (wingFFD.xyz)"));
    if (!source)
    {
      END_UNDO_SET();
      return;
    }
  }
  vtkSMProxy* proxy = source->getProxy();
  if (vtkSMProperty* fileName = proxy->GetProperty("FileName"))
  {
    // The reader reads its file again only for a new name: the same file,
    // rewritten by a new box or a rescaling, is given as a new name first.
    vtkSMPropertyHelper(fileName).Set("");
    proxy->UpdateVTKObjects();
    vtkSMPropertyHelper(fileName).Set(boxPath.c_str());
    proxy->UpdateVTKObjects();
    vtkSMSourceProxy::SafeDownCast(proxy)->UpdatePipelineInformation();
  }
  else
  {
    setPoints(source, pvFFDBoxPoints(boxText));
  }
  if (vtkSMProxy* representation = show(client, source, this->panel))
  {
    // The lattice's lines join the control points; its outer layers lie in
    // the mesh's outer faces, where the client draws lines in front.
    vtkSMPropertyHelper(representation, "Representation")
      .Set(proxy->GetProperty("FileName") ? "Wireframe" : "Points");
    vtkSMPropertyHelper(representation, "LineWidth").Set(2.0);
    vtkSMPropertyHelper(representation, "PointSize").Set(9.0);
    setColor(representation, 0.85, 0.1, 0.1);
    representation->UpdateVTKObjects();
  }
  END_UNDO_SET();
  if (client.view)
  {
    client.view->render();
  }
}

//-----------------------------------------------------------------------------
void pqPellunorPipeline::showSolutions(const QString& caseFolder)
{
  pqClient client;
  if (!pvIsChosen(caseFolder) || !findClient(client) ||
    pvSolutionFolders(pvSolutionsFolder(utf8(caseFolder))).empty())
  {
    return;
  }
  const pqKeepActiveSource keepActive;
  BEGIN_UNDO_SET(tr("Show Flow Solutions"));
  pqPipelineSource* mesh = showMeshSource(client, utf8(caseFolder), this->panel);
  END_UNDO_SET();
  if (!mesh)
  {
    return;
  }

  // The time controls follow the reader's times; start at the latest design.
  vtkNew<vtkSMParaViewPipelineController> controller;
  vtkSMProxy* scene = controller->FindAnimationScene(client.server->session());
  if (scene)
  {
    // Like the camera, the time shown is not undone.
    BEGIN_UNDO_EXCLUDE();
    vtkSMAnimationSceneProxy::UpdateAnimationUsingDataTimeSteps(scene);
    const std::vector<double> times =
      vtkSMPropertyHelper(mesh->getProxy(), "TimestepValues").GetDoubleArray();
    if (!times.empty())
    {
      vtkSMPropertyHelper(scene, "AnimationTime").Set(times.back());
      scene->UpdateVTKObjects();
    }
    END_UNDO_EXCLUDE();
  }
  if (client.view)
  {
    // The reader's time change moves nothing; the camera comes back to the
    // airfoil, where the user looks at a design.
    double bounds[6] = { 1, -1, 1, -1, 1, -1 };
    airfoilBounds(mesh, bounds);
    lookAlongZ(client.view, bounds);
    client.view->render();
  }
}

//-----------------------------------------------------------------------------
void pqPellunorPipeline::showCase(const QString& caseFolder, const QString& upperProfilePath,
  const QString& lowerProfilePath, double chordScale)
{
  pqClient client;
  if (!pvIsChosen(caseFolder) || !findClient(client))
  {
    return;
  }
  const std::string caseDir = utf8(caseFolder);
  this->showOutline(upperProfilePath, lowerProfilePath, chordScale);
  if (QFileInfo::exists(QString::fromStdString(pvCasePath(caseDir, "constant/polyMesh"))))
  {
    this->showMesh(caseFolder);
  }
  if (QFileInfo::exists(QString::fromStdString(pvCasePath(caseDir, "FFD/wingFFD.xyz"))))
  {
    this->showDesignBox(caseFolder);
  }
  // With solutions, the time steps; every step ends with the camera on the
  // airfoil (the mesh's wall, or the outline before there is a mesh).
  this->showSolutions(caseFolder);
}

//-----------------------------------------------------------------------------
void pqPellunorPipeline::settleAfterUndo()
{
  pqClient client;
  if (!findClient(client))
  {
    return;
  }
  // Undo and redo set the sources' properties back or make them anew; what
  // they hold is what the case held then, shown as it was: nothing of it
  // waits for Apply.
  bool any = false;
  for (const char* role : { outlineRole, meshRole, boxRole })
  {
    if (pqPipelineSource* source = findRole(client, role))
    {
      source->setModifiedState(pqProxy::UNMODIFIED);
      any = true;
    }
  }
  if (any && client.view)
  {
    client.view->render();
  }
}
