// The built plug-in library as the host sees it: its entry points, identity,
// server-manager XML, help collection and property-widget interface.
#include "pqPropertyWidget.h"
#include "pqPropertyWidgetInterface.h"
#include "vtkNew.h"
#include "vtkPVGUIPluginInterface.h"
#include "vtkPVPlugin.h"
#include "vtkPVServerManagerPluginInterface.h"
#include "vtkSMProperty.h"

#include <QFile>
#include <QMap>
#include <QHelpEngineCore>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <dlfcn.h>

namespace
{
using InstanceFunction = vtkPVPlugin* (*)();

// Attributes are kept as an ordered list of pairs, not a map, so a comparison against an expected
// list also fails when the attributes are written in another order.
struct Element
{
  QString name;
  QList<QPair<QString, QString>> attributes;
};

// The elements of an XML document, in document order, with their attributes
// in the order they are written.
QList<Element> elementsOf(const QString& xml)
{
  QList<Element> elements;
  QXmlStreamReader reader(xml);
  // atEnd() also turns true after a parse error, so malformed text ends the loop too. The caller
  // then gets the elements read up to the error, and a warning is logged.
  while (!reader.atEnd())
  {
    if (reader.readNext() == QXmlStreamReader::StartElement)
    {
      Element e;
      e.name = reader.name().toString();
      for (const QXmlStreamAttribute& a : reader.attributes())
      {
        e.attributes.append({ a.name().toString(), a.value().toString() });
      }
      elements.append(e);
    }
  }
  if (reader.hasError())
  {
    qWarning() << reader.errorString();
  }
  return elements;
}
}

// Qt Test runs initTestCase() first and skips the other slots if it fails, so they use the three
// pointers below without checking them again. The rest run in the order they are declared.
class pvPluginLibraryTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();
  void identity();
  void entryPointsReturnOneInstance();
  void qtMetaData();
  void serverManagerXml();
  void helpCollection();
  void panelOnlyForTheExactHint_data();
  void panelOnlyForTheExactHint();
  void groupsAndDecoratorsGetNothing();

private:
  // Kept beyond initTestCase() because entryPointsReturnOneInstance() looks up symbols through it
  // again. The plug-in and widget interface pointers rely on the library staying loaded.
  void* Library = nullptr;
  vtkPVPlugin* Plugin = nullptr;
  pqPropertyWidgetInterface* WidgetInterface = nullptr;
};

void pvPluginLibraryTest::initTestCase()
{
  // RTLD_NOW resolves every undefined symbol at load, so a missing dependency shows up here and
  // not at some later call. RTLD_LOCAL keeps the library's symbols out of the global scope, which
  // is why the entry points are fetched through the handle.
  this->Library = dlopen(PELLUNOR_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
  QVERIFY2(this->Library, dlerror());
  // dlsym matches the exported name literally, so the entry point must have C linkage; a C++
  // mangled name would give null here.
  auto instance = reinterpret_cast<InstanceFunction>(
    dlsym(this->Library, "pv_plugin_instance_pvPellunor"));
  QVERIFY(instance);
  this->Plugin = instance();
  QVERIFY(this->Plugin);

  // A cast sideways from one base of the plug-in object to another: it gives null if the object
  // does not also implement the GUI interface.
  auto* gui = dynamic_cast<vtkPVGUIPluginInterface*>(this->Plugin);
  QVERIFY(gui);
  const QObjectList interfaces = gui->interfaces();
  QCOMPARE(interfaces.size(), 1);
  QCOMPARE(interfaces[0]->metaObject()->className(), "pqPellunorPWIImplementation");
  QCOMPARE(interfaces[0]->objectName(), QString("pqPellunor"));
  // For an interface, qobject_cast goes by what the class declares to Qt's meta-object system.
  // Inheriting from the interface without declaring it in Q_INTERFACES would give null.
  this->WidgetInterface = qobject_cast<pqPropertyWidgetInterface*>(interfaces[0]);
  QVERIFY(this->WidgetInterface);
}

void pvPluginLibraryTest::identity()
{
  QCOMPARE(this->Plugin->GetPluginName(), "pvPellunor");
  // The version the Plugin Manager shows is the one of the panel's About box.
  QCOMPARE(this->Plugin->GetPluginVersionString(), "0.1.0");
  QCOMPARE(this->Plugin->GetDescription(), "Aerodynamic optimization setup for an airfoil");
  QVERIFY(!this->Plugin->GetRequiredOnServer());
  QVERIFY(!this->Plugin->GetRequiredOnClient());
  // "No required plug-ins" is an empty string, while "no EULA" on the next line is a null pointer.
  // The two are not interchangeable: a null here would fail the comparison.
  QCOMPARE(this->Plugin->GetRequiredPlugins(), "");
  QVERIFY(this->Plugin->GetEULA() == nullptr);
}

void pvPluginLibraryTest::entryPointsReturnOneInstance()
{
  auto named = reinterpret_cast<InstanceFunction>(
    dlsym(this->Library, "pv_plugin_instance_pvPellunor"));
  auto generic = reinterpret_cast<InstanceFunction>(dlsym(this->Library, "pv_plugin_instance"));
  QVERIFY(named && generic);
  // Pointers are compared, not contents: both entry points must hand out the object that
  // initTestCase() got, so a function that built a new plug-in on each call would fail.
  QCOMPARE(named(), this->Plugin);
  QCOMPARE(generic(), this->Plugin);
}

void pvPluginLibraryTest::qtMetaData()
{
  QPluginLoader loader(QString::fromUtf8(PELLUNOR_PLUGIN_FILE));
  // The metadata is embedded in the library file and can be read before the root object exists;
  // instance() below is what creates it.
  const QJsonObject meta = loader.metaData();
  QCOMPARE(meta.value("IID").toString(), QString("com.kitware/paraview/pvPellunorPlugin"));
  QCOMPARE(meta.value("className").toString(), QString("pvPellunorPlugin"));
  QObject* first = loader.instance();
  QVERIFY2(first, qPrintable(loader.errorString()));
  QCOMPARE(loader.instance(), first);
  QVERIFY(first->inherits("pvPellunorPlugin"));
  // Unlike inherits(), which walks the chain of QObject classes, qt_metacast() also answers for
  // interfaces: here once by class name and once by the interface's identifier string.
  QVERIFY(first->qt_metacast("vtkPVGUIPluginInterface"));
  QVERIFY(first->qt_metacast("com.kitware/paraview/guiplugin"));
}

void pvPluginLibraryTest::serverManagerXml()
{
  auto* sm = dynamic_cast<vtkPVServerManagerPluginInterface*>(this->Plugin);
  QVERIFY(sm);
  std::vector<std::string> xmls;
  sm->GetXMLs(xmls);
  QCOMPARE(xmls.size(), size_t(1));

  QFile source(PELLUNOR_PLUGIN_XML);
  QVERIFY(source.open(QIODevice::ReadOnly));
  // The XML built into the library must equal the source file, so a stale build fails. Trimming
  // forgives blanks and line ends at the two ends of the text; any difference inside still counts.
  QCOMPARE(QString::fromStdString(xmls[0]).trimmed(), QString::fromUtf8(source.readAll()).trimmed());

  using Attributes = QList<QPair<QString, QString>>;
  const QList<Element> elements = elementsOf(QString::fromStdString(xmls[0]));
  // Guards the fixed indexes 0 to 9 below and leaves at least one element for the loop over
  // mid(10).
  QVERIFY(elements.size() > 10);
  QCOMPARE(elements[0].name, QString("ServerManagerConfiguration"));
  QVERIFY(elements[0].attributes.isEmpty());
  QCOMPARE(elements[1].name, QString("ProxyGroup"));
  QCOMPARE(elements[1].attributes, (Attributes{ { "name", "filters" } }));
  QCOMPARE(elements[2].name, QString("SourceProxy"));
  QCOMPARE(elements[2].attributes,
    (Attributes{ { "name", "PellunorFilter" }, { "label", "pvPellunor" },
      { "class", "vtkCountVertices" }, { "base_proxygroup", "filters" },
      { "base_proxyname", "CountCellVertices" } }));
  // The filter's description, for its help page.
  QCOMPARE(elements[3].name, QString("Documentation"));
  // Just the attribute names are fixed, so the help text can be reworded freely. value() yields an
  // empty pair when the list is too short, which fails the comparison instead of reading out of
  // range.
  QCOMPARE(elements[3].attributes.value(0).first, QString("long_help"));
  QCOMPARE(elements[3].attributes.value(1).first, QString("short_help"));
  QCOMPARE(elements[4].name, QString("IntVectorProperty"));
  QCOMPARE(elements[4].attributes,
    (Attributes{ { "name", "pvPellunor" }, { "number_of_elements", "1" },
      { "default_values", "0" }, { "panel_widget", "my_property_widget_type" } }));
  QCOMPARE(elements[5].name, QString("BooleanDomain"));
  QCOMPARE(elements[5].attributes, (Attributes{ { "name", "bool" } }));
  // Apply shows the filter's output in no view and keeps its input shown.
  QCOMPARE(elements[6].name, QString("Hints"));
  QCOMPARE(elements[7].name, QString("Visibility"));
  QCOMPARE(elements[7].attributes, (Attributes{ { "replace_input", "0" } }));
  QCOMPARE(elements[8].name, QString("View"));
  QCOMPARE(elements[8].attributes, (Attributes{ { "type", "None" } }));

  // The case's own sources, in a group of their own that no menu offers: the
  // airfoil outline and the design box's reader. None has a property group
  // (which would give it a widget, handles to drag in the view) or a
  // property that the Properties panel shows: the case is changed through
  // the form, not through them.
  QCOMPARE(elements[9].name, QString("ProxyGroup"));
  QCOMPARE(elements[9].attributes, (Attributes{ { "name", "pellunor_sources" } }));
  QMap<QString, QString> classes;
  QMap<QString, QString> defaults;
  // The SourceProxy met last. Elements come in document order, so a property belongs to this
  // proxy, and its default is stored under a key such as "DesignBoxReader.MultiGrid".
  QString proxy;
  for (const Element& e : elements.mid(10))
  {
    QVERIFY2(e.name != "ProxyGroup" && e.name != "PropertyGroup" && e.name != "Hints",
      qPrintable(e.name));
    QMap<QString, QString> attributes;
    for (const auto& a : e.attributes)
    {
      attributes[a.first] = a.second;
    }
    if (e.name == "SourceProxy")
    {
      proxy = attributes["name"];
      classes[proxy] = attributes["class"];
    }
    else if (e.name.endsWith("VectorProperty"))
    {
      // A property without this attribute looks up as an empty string and fails, so each vector
      // property in the group has to state it explicitly.
      QCOMPARE(attributes["panel_visibility"], QString("never"));
      defaults[proxy + "." + attributes["name"]] = attributes["default_values"];
    }
  }
  // Whole maps are compared, so an additional source fails as surely as a missing one.
  QCOMPARE(classes, (QMap<QString, QString>{ { "AirfoilOutline", "vtkPolyLineSource" },
                      { "DesignBoxReader", "vtkMultiBlockPLOT3DReader" } }));
  // The box file is one block of text: no guessing of a binary layout.
  QCOMPARE(defaults["DesignBoxReader.BinaryFile"], QString("0"));
  QCOMPARE(defaults["DesignBoxReader.MultiGrid"], QString("1"));
  QCOMPARE(defaults["DesignBoxReader.AutoDetectFormat"], QString("0"));
  QCOMPARE(defaults["AirfoilOutline.Closed"], QString("1"));

  // Each element holds only the next one (the filter holds its description
  // and its hints beside it).
  QXmlStreamReader reader(QString::fromStdString(xmls[0]));
  int depth = 0;
  int deepest = 0;
  while (!reader.atEnd())
  {
    const auto token = reader.readNext();
    if (token == QXmlStreamReader::StartElement)
    {
      // The depth rises before it is compared, so the root counts as 1: ServerManagerConfiguration
      // 1, ProxyGroup 2, SourceProxy 3, IntVectorProperty 4, BooleanDomain 5. An end tag steps
      // back, so siblings do not add up.
      deepest = std::max(deepest, ++depth);
    }
    else if (token == QXmlStreamReader::EndElement)
    {
      --depth;
    }
  }
  QCOMPARE(deepest, 5);
}

void pvPluginLibraryTest::helpCollection()
{
  std::vector<std::string> resources;
  this->Plugin->GetBinaryResources(resources);
  QCOMPARE(resources.size(), size_t(1));

  // Declared before the help engine, so it is destroyed after it: the folder holding both the help
  // file and the collection file is removed once the engine is gone.
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString qch = dir.filePath("pvPellunor.qch");
  QFile file(qch);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The resource is base64 text and the help engine reads a file on disk, so it is decoded into
  // one. Closing it flushes the buffered bytes before the engine opens it.
  file.write(QByteArray::fromBase64(QByteArray::fromStdString(resources[0])));
  file.close();

  QCOMPARE(QHelpEngineCore::namespaceName(qch), QString("pvPellunor.org"));
  QHelpEngineCore engine(dir.filePath("collection.qhc"));
  QVERIFY(engine.setupData());
  QVERIFY2(engine.registerDocumentation(qch), qPrintable(engine.error()));
  // The address is made of the namespace checked above, the virtual folder and the page's file
  // name; a change to any of them in the help project gives an empty page here.
  const QByteArray page =
    engine.fileData(QUrl("qthelp://pvPellunor.org/pvPellunor/filters.PellunorFilter.html"));
  QVERIFY(!page.isEmpty());
  // What the filter is for and how it is used, on the page of its "?" button.
  for (const char* part : { "<title>pvPellunor</title>", "pvPellunor (PellunorFilter)",
         "Sets up, runs and monitors the adjoint-based shape optimization of a "
         "two-dimensional airfoil.",
         "choose a case folder", "Generate Mesh", "Write Run Script", "Run Case",
         "View Optimization Data opens a monitor window",
         "filters.PellunorFilter", "Property", "Default(s)", "Restrictions",
         "Accepts boolean values (0 or 1)." })
  {
    // As a browser shows it: white space of any length reads as one blank.
    QVERIFY2(QString::fromUtf8(page).simplified().contains(part), part);
  }
}

void pvPluginLibraryTest::panelOnlyForTheExactHint_data()
{
  QTest::addColumn<QString>("hint");
  QTest::addColumn<bool>("panel");
  QTest::newRow("exact") << "my_property_widget_type" << true;
  QTest::newRow("one extra character") << "my_property_widget_type_" << false;
  QTest::newRow("trailing blank") << "my_property_widget_type " << false;
  QTest::newRow("other case") << "My_property_widget_type" << false;
  QTest::newRow("prefix only") << "my_property_widget" << false;
  // A null string, not an empty one: the test then never calls SetPanelWidget(), which leaves the
  // property as it was constructed.
  QTest::newRow("no hint") << QString() << false;
}

void pvPluginLibraryTest::panelOnlyForTheExactHint()
{
  QFETCH(QString, hint);
  QFETCH(bool, panel);

  vtkNew<vtkSMProperty> property;
  if (!hint.isNull())
  {
    property->SetPanelWidget(hint.toUtf8().constData());
  }
  // The parent owns the created widget and deletes it at the end of the row, so there is no delete
  // here; the parentWidget() check below confirms that ownership.
  QWidget parent;
  pqPropertyWidget* widget =
    this->WidgetInterface->createWidgetForProperty(nullptr, property, &parent);
  QCOMPARE(widget != nullptr, panel);
  if (widget)
  {
    QCOMPARE(widget->metaObject()->className(), "pqPellunor");
    QCOMPARE(widget->parentWidget(), &parent);
    QVERIFY(!widget->showLabel());
  }
  // Independent of the row's hint: a null property must yield no widget rather than be
  // dereferenced.
  QVERIFY(this->WidgetInterface->createWidgetForProperty(nullptr, nullptr, &parent) == nullptr);
}

void pvPluginLibraryTest::groupsAndDecoratorsGetNothing()
{
  QWidget parent;
  QVERIFY(this->WidgetInterface->createWidgetForPropertyGroup(nullptr, nullptr, &parent) ==
    nullptr);
  // The decorator is asked for with the very string that yields a panel for a property, so a match
  // on that string must not leak into this call.
  QVERIFY(this->WidgetInterface->createWidgetDecorator("my_property_widget_type", nullptr,
            nullptr) == nullptr);
}

// Creates the application object that the QWidget parents above need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(pvPluginLibraryTest)
#include "pvPluginLibraryTest.moc"
