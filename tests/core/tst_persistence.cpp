// Persistent object references: class name, class version and payload, the
// class registry, and reads that cannot go on (unknown class, newer version).
#include "../common/logcapture.h"

#include "materials/materialpoint.h"
#include "core/metatypes.h"
#include "base/persistence.h"
#include "materials/conductormaterial.h"
#include "materials/emptymaterial.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/windingmaterial.h"

#include <QDataStream>
#include <QtTest>

#include <functional>
#include <memory>

using MaterialFactory = std::function<QSharedPointer<AbstractMaterial>()>;
Q_DECLARE_METATYPE(MaterialFactory)

namespace {

const char *const kNewerVersionMessage =
    "Restored old version from archive with new version. To need update of application!";

QByteArray written(const QPersistence *object)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << object;
    return bytes;
}

// A stream holding a framed object of the given class and version followed by
// a few more values, as a project file would go on.
QByteArray framed(const QByteArray &className, quint16 version, const QByteArray &payload)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << className << version;
    stream.writeRawData(payload.constData(), payload.size());
    stream << qint32(0x1234) << QString("after");
    return bytes;
}

} // namespace

class TestPersistence : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerMetaTypes(); }

    void registryHoldsTheSixClasses_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("type");
        QTest::newRow("conductor") << QByteArray("ConductorMaterial") << 1 << int(AbstractMaterial::ConductorType);
        QTest::newRow("empty") << QByteArray("EmptyMaterial") << 1 << int(AbstractMaterial::EmptyType);
        QTest::newRow("general") << QByteArray("GeneralMaterial") << 1 << int(AbstractMaterial::GeneralType);
        QTest::newRow("iron") << QByteArray("IronMaterial") << 1 << int(AbstractMaterial::IronType);
        QTest::newRow("magnet") << QByteArray("MagnetMaterial") << 1 << int(AbstractMaterial::MagnetType);
        QTest::newRow("winding") << QByteArray("WindingMaterial") << 2 << int(AbstractMaterial::WindingType);
    }
    void registryHoldsTheSixClasses()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, version);
        QFETCH(int, type);
        const PersistentClass *record = QPersistence::registry().value(name);
        QVERIFY(record);
        QCOMPARE(record->className, name);
        QCOMPARE(int(record->version), version);
        std::unique_ptr<QPersistence> object(record->creator());
        auto *material = dynamic_cast<AbstractMaterial *>(object.get());
        QVERIFY(material);
        QCOMPARE(material->type(), type);
        QCOMPARE(&material->persistentClass(), record);
    }

    void nullObjectIsWrittenAsNullObject()
    {
        const QByteArray bytes = written(nullptr);
        QCOMPARE(bytes, QByteArray::fromHex("0000000a") + QByteArray("NullObject"));

        QDataStream in(bytes);
        QPersistence *object = reinterpret_cast<QPersistence *>(quintptr(1));
        in >> object;
        QCOMPARE(object, static_cast<QPersistence *>(nullptr));
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
    }

    void everyMaterialRoundTrips_data()
    {
        QTest::addColumn<MaterialFactory>("make");
        QTest::newRow("empty") << MaterialFactory([] { return MaterialPtr(new EmptyMaterial); });
        QTest::newRow("general") << MaterialFactory([] { return MaterialPtr(new GeneralMaterial); });
        QTest::newRow("iron") << MaterialFactory([] { return MaterialPtr(new IronMaterial); });
        QTest::newRow("conductor") << MaterialFactory([] { return MaterialPtr(new ConductorMaterial); });
        QTest::newRow("winding layer 3") << MaterialFactory([] { return MaterialPtr(new WindingMaterial(3)); });
        QTest::newRow("magnet radial CCW") << MaterialFactory([] {
            Magnet magnet(Magnet::Magnetization::Radial);
            magnet.direction = Magnet::Direction::CCW;
            magnet.center = QPointF(-1.25, 3.5);
            return MaterialPtr(new MagnetMaterial(magnet));
        });
        QTest::newRow("magnet parallel toward 37.5") << MaterialFactory([] {
            Magnet magnet(Magnet::Magnetization::Parallel);
            magnet.direction = Magnet::Direction::Toward;
            magnet.setAngle(37.5);
            return MaterialPtr(new MagnetMaterial(magnet));
        });
    }
    void everyMaterialRoundTrips()
    {
        QFETCH(MaterialFactory, make);
        const MaterialPtr original = make();
        const QByteArray bytes = written(original.data());

        QDataStream in(bytes);
        QPersistence *object = nullptr;
        in >> object;
        std::unique_ptr<QPersistence> owner(object);
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        auto *material = dynamic_cast<AbstractMaterial *>(object);
        QVERIFY(material);
        QCOMPARE(material->persistentClass().className, original->persistentClass().className);
        QVERIFY(material->equals(*original));
        QVERIFY(original->equals(*material));
        QCOMPARE(material->description(), original->description());
    }

    void magnetPayloadHasItsStreamOrder()
    {
        Magnet magnet(Magnet::Magnetization::Parallel);
        magnet.direction = Magnet::Direction::CW;
        magnet.center = QPointF(1.5, -2.0);
        magnet.setAngle(45.0);
        MagnetMaterial material(magnet);

        QDataStream in(written(&material));
        QByteArray name;
        quint16 version = 0;
        qint32 magnetization = -9, direction = -9;
        double x = 0, y = 0, angle = 0;
        in >> name >> version >> magnetization >> x >> y >> direction >> angle;
        QCOMPARE(name, QByteArray("MagnetMaterial"));
        QCOMPARE(version, quint16(1));
        QCOMPARE(magnetization, 1);
        QCOMPARE(x, 1.5);
        QCOMPARE(y, -2.0);
        QCOMPARE(direction, 2);
        QCOMPARE(angle, 45.0);
        QVERIFY(in.atEnd());
    }

    void windingVersionOneLoadsWithoutLayer()
    {
        // Version 1 carried no payload: what follows belongs to the next field.
        QDataStream in(framed("WindingMaterial", 1, QByteArray()));
        QPersistence *object = nullptr;
        in >> object;
        std::unique_ptr<QPersistence> owner(object);
        auto *winding = dynamic_cast<WindingMaterial *>(object);
        QVERIFY(winding);
        QCOMPARE(winding->layer, 0);
        QCOMPARE(winding->description(), QString("Winding, layer None"));
        qint32 next = 0;
        QString after;
        in >> next >> after;
        QCOMPARE(next, 0x1234);
        QCOMPARE(after, QString("after"));
    }

    void unreadableObjectFailsTheRead_data()
    {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("detail");
        QTest::newRow("unknown class") << QByteArray("SuperconductorMaterial") << 1
                                       << QString("Unknown persistent class \"SuperconductorMaterial\"");
        QTest::newRow("newer iron") << QByteArray("IronMaterial") << 2
                                    << QString("\"IronMaterial\" stored with version 2");
        QTest::newRow("newer winding") << QByteArray("WindingMaterial") << 3
                                       << QString("\"WindingMaterial\" stored with version 3");
        QTest::newRow("version above 32767") << QByteArray("MagnetMaterial") << 40000
                                             << QString("\"MagnetMaterial\" stored with version 40000");
    }
    void unreadableObjectFailsTheRead()
    {
        QFETCH(QByteArray, className);
        QFETCH(int, version);
        QFETCH(QString, detail);
        LogCapture log;
        QDataStream in(framed(className, quint16(version), QByteArray::fromHex("00000007")));
        QPersistence *object = nullptr;
        in >> object;
        QCOMPARE(object, static_cast<QPersistence *>(nullptr));
        QCOMPARE(in.status(), QDataStream::ReadCorruptData);
        QVERIFY(log.contains(QtCriticalMsg, kNewerVersionMessage));
        QVERIFY2(log.contains(QtCriticalMsg, detail), qPrintable(log.all().join('\n')));
    }

    void unreadableMaterialFailsTheWholePointList()
    {
        // Two points, the second with a material of an unknown class, then a
        // value that must not be read as if the stream were in step.
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        IronMaterial iron;
        out << quint32(2) << QPointF(1, 2) << static_cast<const QPersistence *>(&iron);
        out << QPointF(3, 4) << QByteArray("PlasmaMaterial") << quint16(1) << qint32(99);

        LogCapture log;
        QDataStream in(bytes);
        MaterialPointList points;
        points.append(MaterialPoint());
        in >> points;
        QVERIFY(points.isEmpty());
        QVERIFY(in.status() != QDataStream::Ok);
        QVERIFY(log.contains(QtCriticalMsg, kNewerVersionMessage));
    }
};

QTEST_MAIN(TestPersistence)
#include "tst_persistence.moc"
