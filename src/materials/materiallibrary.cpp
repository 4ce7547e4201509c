#include "materials/materiallibrary.h"

#include "base/buildpaths.h"
#include "platform/documentfolders.h"
#include "materials/materialfilereader.h"
#include "platform/appfolders.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <functional>

namespace {

// Registers the record types once, so that combo boxes can carry them as item
// data and queued connections can pass them.
const int conductorTypeId = qRegisterMetaType<MaterialConductorDescribe>("MaterialConductorDescribe");
const int ironTypeId = qRegisterMetaType<MaterialIronDescribe>("MaterialIronDescribe");
const int magnetTypeId = qRegisterMetaType<MaterialMagnetDescribe>("MaterialMagnetDescribe");

using TagHandler = std::function<void(MaterialFileReader &reader, const QString &tagLine)>;

struct Tag
{
    QString text;
    TagHandler read;
};

// Reads the file line by line: every line that starts with one of the tags (in
// the order given, ignoring letter case) hands over to that tag's handler;
// empty lines and lines without a tag are passed over.
bool readTaggedFile(const QString &filePath, const QList<Tag> &tags)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qCritical().noquote() << "Error: can't open for read file" << filePath;
        return false;
    }
    // Our library files are UTF-8 ("°C", "³" in descriptions and units).
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    MaterialFileReader reader(stream, filePath);
    QString line;
    while (reader.nextLine(&line)) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        for (const Tag &tag : tags) {
            if (trimmed.startsWith(tag.text, Qt::CaseInsensitive)) {
                tag.read(reader, line);
                break;
            }
        }
    }
    return true;
}

// A tag whose value line is text, stored as read.
Tag textTag(const QString &text, QString *field, bool simplify = false)
{
    return {text, [text, field, simplify](MaterialFileReader &reader, const QString &) {
                QString value;
                if (reader.valueLine(text, &value))
                    *field = simplify ? value.simplified() : value;
            }};
}

// A tag whose value line is a number; its unit, when given, ends the tag line.
Tag numberTag(const QString &text, double *field, QString *unit = nullptr)
{
    return {text, [text, field, unit](MaterialFileReader &reader, const QString &tagLine) {
                if (unit)
                    MaterialFileReader::unitOf(tagLine, unit);
                reader.numberValue(text, field);
            }};
}

void readBHCurve(MaterialFileReader &reader, BHCurveDescribe *curve)
{
    QString header;
    if (!reader.nextLine(&header))
        return;
    if (MaterialFileReader::isTagLine(header)) {
        reader.pushBack(header);
        reader.logLine(QStringLiteral("empty B-H curve"), header);
        return;
    }
    if (header.trimmed().isEmpty())
        return;
    QList<double> numbers;
    if (MaterialFileReader::parseRow(header, 2, &numbers)) {
        // No header: the line is already the first point of the curve.
        reader.pushBack(header);
    } else {
        for (const QString &item : MaterialFileReader::headerItems(header)) {
            if (item.startsWith(QLatin1Char('H'), Qt::CaseInsensitive))
                MaterialFileReader::unitOf(item, &curve->hUnit);
            else if (item.startsWith(QLatin1Char('B'), Qt::CaseInsensitive))
                MaterialFileReader::unitOf(item, &curve->bUnit);
        }
    }
    const QList<QList<double>> rows = reader.tableRows(2, QStringLiteral("the B-H curve"));
    for (const QList<double> &row : rows) {
        curve->h.append(row.at(0));
        curve->b.append(row.at(1));
    }
}

void readLossTable(MaterialFileReader &reader, IronLossDescribe *loss)
{
    const QList<QList<double>> rows = reader.tableRows(3, QStringLiteral("the iron loss"));
    for (const QList<double> &row : rows) {
        loss->frequency.append(row.at(0));
        loss->fluxDensity.append(row.at(1));
        loss->loss.append(row.at(2));
    }
}

// Up to four lines "value % key" with the keys kh, alfa, beta and ke.  A line of
// another form ends the block and is left for the tags that follow.
void readSteinmetzCoefficients(MaterialFileReader &reader, MaterialIronDescribe *material)
{
    for (int i = 0; i < 4; ++i) {
        QString line;
        if (!reader.nextLine(&line))
            return;
        const QStringList items = line.simplified().split(QLatin1Char('%'), Qt::KeepEmptyParts);
        double value = 0.0;
        if (items.size() != 2 || !MaterialFileReader::parseNumber(items.at(0), &value)) {
            reader.pushBack(line);
            return;
        }
        const QString key = items.at(1).simplified().toLower();
        if (key == QLatin1String("alfa"))
            material->alfa = value;
        else if (key == QLatin1String("beta"))
            material->beta = value;
        else if (key == QLatin1String("ke"))
            material->ke = value;
        else if (key == QLatin1String("kh"))
            material->kh = value;
        else {
            reader.pushBack(line);
            return;
        }
    }
}

void readIronLoss(MaterialFileReader &reader, MaterialIronDescribe *material)
{
    QString line;
    if (!reader.nextLine(&line))
        return;
    if (MaterialFileReader::isTagLine(line)) {
        reader.pushBack(line);
        reader.logLine(QStringLiteral("empty iron loss"), line);
        return;
    }
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return;
    IronLossDescribe &loss = material->ironLoss;
    if (trimmed.startsWith(QLatin1Char('%'))) {
        if (trimmed.mid(1).trimmed().startsWith(QLatin1String("Steinmetz coefficients"), Qt::CaseInsensitive)) {
            readSteinmetzCoefficients(reader, material);
            return;
        }
        for (const QString &item : MaterialFileReader::headerItems(line)) {
            if (item.startsWith(QLatin1String("frequency"), Qt::CaseInsensitive))
                MaterialFileReader::unitOf(item, &loss.frequencyUnit);
            else if (item.startsWith(QLatin1String("flux density"), Qt::CaseInsensitive))
                MaterialFileReader::unitOf(item, &loss.fluxDensityUnit);
            else if (item.startsWith(QLatin1String("iron loss"), Qt::CaseInsensitive))
                MaterialFileReader::unitOf(item, &loss.lossUnit);
        }
        readLossTable(reader, &loss);
        return;
    }
    QList<double> numbers;
    if (MaterialFileReader::parseRow(line, 3, &numbers)) {
        // A table without header: the line is its first row.
        reader.pushBack(line);
        readLossTable(reader, &loss);
        return;
    }
    reader.logLine(QStringLiteral("unknown iron loss form"), line);
}

// Walks one kind's folder: every "*.txt" file, sorted by name, is one record.
template<typename Record>
QList<Record> readFolder(const QString &root, const QString &kind,
                         bool (*readFile)(const QString &, Record *))
{
    QList<Record> list;
    const QString folder = root + QLatin1Char('/') + kind;
    const QDir dir(folder);
    if (!dir.exists()) {
        qCritical().noquote() << QStringLiteral("Error: not exists folder of material of %1").arg(kind) << folder;
        return list;
    }
    const QStringList files = dir.entryList({QStringLiteral("*.txt")}, QDir::Files | QDir::NoDotAndDotDot,
                                            QDir::Name);
    for (const QString &fileName : files) {
        Record record;
        if (readFile(folder + QDir::separator() + fileName, &record))
            list.append(record);
    }
    return list;
}

// One kind's part of the library of this run, read once and named in the log.
template<typename Record>
QList<Record> readLibrary(const QString &kind, QList<Record> (*read)(const QString &))
{
    const QString root = materialLibraryRoot(kind);
    const QList<Record> list = read(root);
    qInfo().noquote() << QStringLiteral("Material library: %1 %2 material(s) in %3")
                             .arg(list.size())
                             .arg(kind, QDir::toNativeSeparators(root + QLatin1Char('/') + kind));
    return list;
}

template<typename Record>
const Record *findByName(const QList<Record> &list, const QString &name)
{
    for (const Record &record : list) {
        if (record.name == name)
            return &record;
    }
    return nullptr;
}

} // namespace

QString materialLibraryRoot(const QString &kind)
{
    const QString chosen = materialsDirectory();
    if (QFileInfo(chosen + QLatin1Char('/') + kind).isDir())
        return chosen;
    const QString bundled = bundledMaterialsDirectory();
    if (QFileInfo(bundled + QLatin1Char('/') + kind).isDir()
        && QFileInfo(bundled).canonicalFilePath() != QFileInfo(chosen).canonicalFilePath()) {
        qWarning().noquote() << QStringLiteral("Material library: no folder %1, the bundled %2 is read")
                                    .arg(QDir::toNativeSeparators(chosen + QLatin1Char('/') + kind),
                                         QDir::toNativeSeparators(bundled + QLatin1Char('/') + kind));
        return bundled;
    }
    return chosen;
}

QString bundledMaterialsDirectory()
{
    QStringList candidates;
    candidates << Platform::assetsDirectory() + QStringLiteral("/materials");
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        candidates << appDir + QStringLiteral("/../assets/materials") << appDir + QStringLiteral("/assets/materials");
    }
    candidates << buildAssetsDirectory() + QStringLiteral("/materials");
    for (const QString &candidate : qAsConst(candidates)) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return QDir::cleanPath(candidates.last());
}

bool readConductorMaterialFile(const QString &filePath, MaterialConductorDescribe *material)
{
    MaterialConductorDescribe record;
    record.name = QFileInfo(filePath).completeBaseName();
    const QList<Tag> tags = {
        textTag(QStringLiteral("<Description>"), &record.description),
        numberTag(QStringLiteral("<Electric resistivity>"), &record.resistivity, &record.resistivityUnit),
        numberTag(QStringLiteral("<Temperature coefficient of resistance>"), &record.temperatureCoefficient),
        numberTag(QStringLiteral("<Mass Density>"), &record.massDensity, &record.massDensityUnit),
    };
    if (!readTaggedFile(filePath, tags))
        return false;
    record.path = filePath;
    *material = record;
    return true;
}

bool readMagnetMaterialFile(const QString &filePath, MaterialMagnetDescribe *material)
{
    MaterialMagnetDescribe record;
    record.name = QFileInfo(filePath).completeBaseName();
    const QList<Tag> tags = {
        textTag(QStringLiteral("<Description>"), &record.description),
        numberTag(QStringLiteral("<Electric resistivity>"), &record.resistivity, &record.resistivityUnit),
        numberTag(QStringLiteral("<Remanence>"), &record.remanence, &record.remanenceUnit),
        numberTag(QStringLiteral("<Coercivity>"), &record.coercivity, &record.coercivityUnit),
        numberTag(QStringLiteral("<Intrinsic coercivity>"), &record.intrinsicCoercivity,
                  &record.intrinsicCoercivityUnit),
        numberTag(QStringLiteral("<Relative permeability>"), &record.relativePermeability,
                  &record.relativePermeabilityUnit),
        numberTag(QStringLiteral("<Temperature coefficient of remanence>"), &record.remanenceTemperatureCoefficient,
                  &record.remanenceTemperatureCoefficientUnit),
        numberTag(QStringLiteral("<Mass Density>"), &record.massDensity, &record.massDensityUnit),
    };
    if (!readTaggedFile(filePath, tags))
        return false;
    record.path = filePath;
    *material = record;
    return true;
}

bool readIronMaterialFile(const QString &filePath, MaterialIronDescribe *material)
{
    MaterialIronDescribe record;
    record.name = QFileInfo(filePath).completeBaseName();
    const QList<Tag> tags = {
        textTag(QStringLiteral("<Description>"), &record.description, true),
        {QStringLiteral("<B-H curve>"),
         [&record](MaterialFileReader &reader, const QString &) { readBHCurve(reader, &record.bhCurve); }},
        {QStringLiteral("<Iron loss>"),
         [&record](MaterialFileReader &reader, const QString &) { readIronLoss(reader, &record); }},
        {QStringLiteral("<Mass Density>"),
         [&record](MaterialFileReader &reader, const QString &tagLine) {
             if (MaterialFileReader::unitOf(tagLine, &record.massDensityUnit))
                 record.massDensityUnit.replace(QStringLiteral("^3"), QString(QChar(0x00B3)));
             reader.numberValue(QStringLiteral("<Mass Density>"), &record.massDensity);
         }},
    };
    if (!readTaggedFile(filePath, tags))
        return false;
    record.path = filePath;
    IronLossDescribe &loss = record.ironLoss;
    if (loss.frequencyUnit.isEmpty())
        loss.frequencyUnit = QObject::tr("Hz");
    if (loss.fluxDensityUnit.isEmpty())
        loss.fluxDensityUnit = QObject::tr("T");
    if (loss.lossUnit.isEmpty())
        loss.lossUnit = QObject::tr("W/kg");
    *material = record;
    return true;
}

QList<MaterialConductorDescribe> readConductorMaterials(const QString &root)
{
    return readFolder<MaterialConductorDescribe>(root, QStringLiteral("conductor"), readConductorMaterialFile);
}

QList<MaterialIronDescribe> readIronMaterials(const QString &root)
{
    return readFolder<MaterialIronDescribe>(root, QStringLiteral("iron"), readIronMaterialFile);
}

QList<MaterialMagnetDescribe> readMagnetMaterials(const QString &root)
{
    return readFolder<MaterialMagnetDescribe>(root, QStringLiteral("magnet"), readMagnetMaterialFile);
}

const QList<MaterialConductorDescribe> &conductorMaterials()
{
    static const QList<MaterialConductorDescribe> list = readLibrary<MaterialConductorDescribe>(QStringLiteral("conductor"), readConductorMaterials);
    return list;
}

const QList<MaterialIronDescribe> &ironMaterials()
{
    static const QList<MaterialIronDescribe> list = readLibrary<MaterialIronDescribe>(QStringLiteral("iron"), readIronMaterials);
    return list;
}

const QList<MaterialMagnetDescribe> &magnetMaterials()
{
    static const QList<MaterialMagnetDescribe> list = readLibrary<MaterialMagnetDescribe>(QStringLiteral("magnet"), readMagnetMaterials);
    return list;
}

const MaterialConductorDescribe *findConductorMaterial(const QString &name)
{
    return findByName(conductorMaterials(), name);
}

const MaterialIronDescribe *findIronMaterial(const QString &name)
{
    return findByName(ironMaterials(), name);
}

const MaterialMagnetDescribe *findMagnetMaterial(const QString &name)
{
    return findByName(magnetMaterials(), name);
}
