// Material classes: types, texts, colours, equality, cloning, the magnet value
// and the painting of regions, arrows, badges and icons.
#include "core/metatypes.h"
#include "materials/conductormaterial.h"
#include "materials/emptymaterial.h"
#include "materials/generalmaterial.h"
#include "materials/ironmaterial.h"
#include "materials/magnetmaterial.h"
#include "materials/materialpaint.h"
#include "materials/windingmaterial.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QtTest>

#include <cmath>

// Lets a MaterialPtr travel in a QVariant, which the data tables need for their MaterialPtr
// columns. The macro has to stay at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(MaterialPtr)

namespace {

// The angle goes through setAngle(), so it is wrapped like any caller's: -90 would be held as 270.
// Radial magnets can leave the angle out, and a centre left out is the origin.
Magnet makeMagnet(Magnet::Magnetization m, Magnet::Direction d, double angle = 0, QPointF center = QPointF())
{
    Magnet magnet(m);
    magnet.direction = d;
    magnet.setAngle(angle);
    magnet.center = center;
    return magnet;
}

// Paints a 100 x 100 scene square (0..100) into a 200 x 200 image, y up.
QImage paintSquare(const AbstractMaterial &material, bool noOutline)
{
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainterPath path;
    path.addRect(QRectF(0, 0, 100, 100));
    QPainter painter(&image);
    // Transforms apply left to right: scaling flips y, then the shift brings the square back into
    // view. Scene (0, 0) lands on pixel (0, 200) and scene (100, 100) on (200, 0), so the square
    // fills the image exactly.
    painter.setTransform(QTransform::fromScale(2, -2) * QTransform::fromTranslate(0, 200));
    // Set after the transform, so the clip path is read in scene units. The 2.0 passed to paint()
    // is the same factor as the scale above and has to change with it.
    painter.setClipPath(path);
    material.paint(&painter, path, 2.0, QRectF(0, 0, 100, 100), noOutline);
    return image;
}

// Counts pixels that are not exactly the given colour, so blended edge pixels count as different.
// QRect::bottom() and right() are the last row and column inside the rectangle, hence the <=:
// QRect(0, 0, 200, 200) covers 0 to 199. The area must lie inside the image, since pixelColor()
// gives an invalid colour outside it and that would be counted.
int pixelsDifferentFrom(const QImage &image, const QColor &color, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != color)
                ++count;
        }
    }
    return count;
}

} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data is not a test itself:
// it fills the table for the slot of the same name, which then runs once per row and reads its row
// with QFETCH. Column names and types in the two slots must therefore match.
class TestMaterialClasses : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase() once before the first test, so the types are registered before
    // any table is built.
    void initTestCase() { registerMetaTypes(); }

    void typesNamesAndColours_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("color");
        QTest::newRow("empty") << 0 << "Not assigned" << QColor(245, 245, 245);
        QTest::newRow("general") << 1 << "General" << QColor(212, 255, 255);
        QTest::newRow("iron") << 2 << "Iron" << QColor(213, 221, 224);
        QTest::newRow("magnet") << 3 << "Magnet" << QColor(255, 211, 168);
        QTest::newRow("winding") << 4 << "Winding" << QColor(255, 161, 110);
        QTest::newRow("conductor") << 5 << "Conductor" << QColor(255, 219, 139);
        // 17 belongs to none of the material classes and checks the fallback name and grey.
        QTest::newRow("other") << 17 << "Unknown type material" << QColor(128, 128, 128);
    }
    void typesNamesAndColours()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QColor, color);
        QCOMPARE(materialTypeName(type), name);
        QCOMPARE(AbstractMaterial::typeColor(type), color);
    }

    // QCOMPARE needs both sides to have one type, so the enumerators are cast to the int that
    // type() returns. The last checks fix the defaults: a new magnet material holds a default
    // Magnet, and a new winding has layer 0, which is described as None.
    void classesCarryTheirTypes()
    {
        QCOMPARE(EmptyMaterial().type(), int(AbstractMaterial::EmptyType));
        QCOMPARE(GeneralMaterial().type(), int(AbstractMaterial::GeneralType));
        QCOMPARE(IronMaterial().type(), int(AbstractMaterial::IronType));
        QCOMPARE(MagnetMaterial().type(), int(AbstractMaterial::MagnetType));
        QCOMPARE(WindingMaterial().type(), int(AbstractMaterial::WindingType));
        QCOMPARE(ConductorMaterial().type(), int(AbstractMaterial::ConductorType));
        QCOMPARE(MagnetMaterial().magnet(), Magnet());
        QCOMPARE(WindingMaterial().layer, 0);
        QCOMPARE(IronMaterial().typeDisplayName(), QString("Iron"));
    }

    void descriptions_data()
    {
        QTest::addColumn<MaterialPtr>("material");
        QTest::addColumn<QString>("text");
        QTest::newRow("iron") << MaterialPtr(new IronMaterial) << "Iron";
        QTest::newRow("empty") << MaterialPtr(new EmptyMaterial) << "Not assigned";
        QTest::newRow("winding none") << MaterialPtr(new WindingMaterial) << "Winding, layer None";
        QTest::newRow("winding 2") << MaterialPtr(new WindingMaterial(2)) << "Winding, layer 2";
        QTest::newRow("parallel 90") << MaterialPtr(new MagnetMaterial(makeMagnet(
            Magnet::Magnetization::Parallel, Magnet::Direction::From, 90))) << QString::fromUtf8("Magnet, Parallel 90°");
        // The text shows the effective angle, not the stored one: Toward turns 30 by 180 degrees
        // to 210.
        QTest::newRow("parallel 30 toward") << MaterialPtr(new MagnetMaterial(makeMagnet(
            Magnet::Magnetization::Parallel, Magnet::Direction::Toward, 30))) << QString::fromUtf8("Magnet, Parallel 210°");
        QTest::newRow("radial from") << MaterialPtr(new MagnetMaterial(makeMagnet(
            Magnet::Magnetization::Radial, Magnet::Direction::From))) << "Magnet, Radial From center (0, 0)";
        // A radial magnet is described by its direction and centre, and its angle does not appear.
        // The centre has unequal coordinates, one of them negative, so swapped values or a lost
        // sign would show.
        QTest::newRow("radial ccw") << MaterialPtr(new MagnetMaterial(makeMagnet(
            Magnet::Magnetization::Radial, Magnet::Direction::CCW, 0, QPointF(1.5, -2))))
                                    << "Magnet, Radial Counter-clockwise center (1.5, -2)";
        // With an unknown magnetisation the text stops after its name, without direction, angle or
        // centre.
        QTest::newRow("unknown magnetisation") << MaterialPtr(new MagnetMaterial(Magnet(Magnet::Magnetization::Unknown)))
                                               << "Magnet, UnknownMagnetization";
    }
    void descriptions()
    {
        QFETCH(MaterialPtr, material);
        QFETCH(QString, text);
        QCOMPARE(material->description(), text);
    }

    // Values cast from an int may match no known case, so the text functions have to return a
    // fallback instead of failing.
    void unknownEnumTexts()
    {
        QCOMPARE(magnetizationText(Magnet::Magnetization(7)), QString("UnknownMagnetization"));
        QCOMPARE(magnetDirectionText(Magnet::Direction::Unknown), QString("UnknownDirect"));
        QCOMPARE(magnetDirectionText(Magnet::Direction::CW), QString("Clockwise"));
    }

    // Two materials are equal when their type and their own data match, not when they are the same
    // object. Iron and general differ by type alone, windings by layer and magnets by the Magnet
    // they hold. A null pointer is accepted and equals nothing.
    void equalityByTypeAndData()
    {
        QVERIFY(EmptyMaterial().equals(EmptyMaterial()));
        QVERIFY(!IronMaterial().equals(GeneralMaterial()));
        QVERIFY(!IronMaterial().equals(nullptr));
        QVERIFY(WindingMaterial(2).equals(WindingMaterial(2)));
        QVERIFY(!WindingMaterial(2).equals(WindingMaterial(1)));
        const MagnetMaterial from(makeMagnet(Magnet::Magnetization::Radial, Magnet::Direction::From));
        const MagnetMaterial toward(makeMagnet(Magnet::Magnetization::Radial, Magnet::Direction::Toward));
        QVERIFY(from.equals(MagnetMaterial(from.magnet())));
        QVERIFY(!from.equals(toward));
        QVERIFY(!from.equals(IronMaterial()));
    }

    void clonesAreIndependentCopies()
    {
        const MagnetMaterial original(makeMagnet(Magnet::Magnetization::Parallel, Magnet::Direction::CCW, 12));
        const MaterialPtr copy = original.clone();
        // clone() returns the base pointer type, so the cast proves that the copy kept its class.
        // QVERIFY leaves the function on failure, so the staticCast below is reached only with a
        // real MagnetMaterial.
        QVERIFY(copy.dynamicCast<MagnetMaterial>());
        QVERIFY(copy->equals(original));
        // Changing the copy to 13 must leave the original at 12, which would fail if both shared
        // one Magnet.
        copy.staticCast<MagnetMaterial>()->setAngle(13);
        QVERIFY(!copy->equals(original));
        QCOMPARE(original.angle(), 12.0);

        const MaterialPtr winding = WindingMaterial(4).clone();
        QCOMPARE(winding.staticCast<WindingMaterial>()->layer, 4);
        QVERIFY(IronMaterial().clone().dynamicCast<IronMaterial>());
        QVERIFY(ConductorMaterial().clone().dynamicCast<ConductorMaterial>());
    }

    // setAngle() wraps the stored angle into one turn, and effectiveAngle() adds 180 degrees for
    // Toward and CCW, wrapping again: 90 becomes 270, and 180 becomes 360 and so 0. The stored
    // angle itself does not depend on the direction.
    void magnetAngles_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("effective");
        QTest::newRow("180 toward") << 180.0 << int(Magnet::Direction::Toward) << 180.0 << 0.0;
        QTest::newRow("90 toward") << 90.0 << int(Magnet::Direction::Toward) << 90.0 << 270.0;
        QTest::newRow("90 ccw") << 90.0 << int(Magnet::Direction::CCW) << 90.0 << 270.0;
        // A tiny negative angle is stored as 0. Plain wrapping would give 359.999999, almost a
        // full turn away from 0 in a comparison.
        QTest::newRow("-0.000001 from") << -0.000001 << int(Magnet::Direction::From) << 0.0 << 0.0;
        QTest::newRow("-90 from") << -90.0 << int(Magnet::Direction::From) << 270.0 << 270.0;
        QTest::newRow("720 from") << 720.0 << int(Magnet::Direction::From) << 0.0 << 0.0;
        QTest::newRow("300 cw") << 300.0 << int(Magnet::Direction::CW) << 300.0 << 300.0;
    }
    void magnetAngles()
    {
        QFETCH(double, angle);
        QFETCH(int, direction);
        QFETCH(double, stored);
        QFETCH(double, effective);
        Magnet magnet(Magnet::Magnetization::Parallel);
        magnet.direction = Magnet::Direction(direction);
        magnet.setAngle(angle);
        QCOMPARE(magnet.angle(), stored);
        QCOMPARE(magnet.effectiveAngle(), effective);
    }

    void magnetEquality()
    {
        Magnet a;
        Magnet b;
        b.center = QPointF(1e-13, 0);
        QVERIFY(a == b); // a coordinate of exactly 0 equals anything within 1e-12
        b.center = QPointF(1e-11, 0);
        QVERIFY(a != b);
        Magnet c;
        c.setAngle(0);
        Magnet d;
        // Reading from a stream is the way to get so small an angle into a Magnet here, because
        // setAngle() turns values this close to 0 into 0. The pieces have to follow the order in
        // which operator>> reads the fields.
        QDataStream in(QByteArray::fromHex("00000000") + QByteArray::fromHex("0000000000000000") +
                       QByteArray::fromHex("0000000000000000") + QByteArray::fromHex("00000000") +
                       QByteArray::fromHex("3d3c25c268497682")); // angle 1e-13, taken as stored
        in >> d;
        // Guards the checks below: a status other than Ok would mean that the stream ran short or
        // was rejected, and d would not hold the intended angle.
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(d.angle() > 0);
        QVERIFY(c != d); // angles compare relatively: 0 equals only 0
        // Copying first leaves the direction as the one difference, so the inequality can come
        // from nothing else.
        Magnet e = c;
        e.direction = Magnet::Direction::CW;
        QVERIFY(c != e);
    }

    void mirrorAsymmetry_data()
    {
        QTest::addColumn<int>("magnetization");
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("angle");
        QTest::addColumn<bool>("asymmetric");
        const int radial = int(Magnet::Magnetization::Radial);
        const int parallel = int(Magnet::Magnetization::Parallel);
        // Only a magnetisation that the reflection x -> -x maps onto itself is symmetric.
        QTest::newRow("parallel 0") << parallel << 0 << 0.0 << true;
        // Reflection turns an angle a into 180 - a. That leaves 90 as it is, and 270 becomes -90,
        // which is 270 again, while 0 and 180 swap and 45 becomes 135.
        QTest::newRow("parallel 90") << parallel << 0 << 90.0 << false;
        QTest::newRow("parallel 270") << parallel << 0 << 270.0 << false;
        QTest::newRow("parallel 90 toward") << parallel << 1 << 90.0 << false;
        QTest::newRow("parallel 180") << parallel << 0 << 180.0 << true;
        QTest::newRow("parallel 45") << parallel << 1 << 45.0 << true;
        // Arrows along the radius map onto themselves when the centre lies on the mirror axis, as
        // it does here. Arrows around the centre reverse their sense, so cw and ccw are
        // asymmetric.
        QTest::newRow("radial from") << radial << int(Magnet::Direction::From) << 0.0 << false;
        QTest::newRow("radial toward") << radial << int(Magnet::Direction::Toward) << 0.0 << false;
        QTest::newRow("radial cw") << radial << int(Magnet::Direction::CW) << 0.0 << true;
        QTest::newRow("radial ccw") << radial << int(Magnet::Direction::CCW) << 0.0 << true;
        // An unknown magnetisation counts as symmetric, even with a direction and an angle that
        // would make the known kinds asymmetric.
        QTest::newRow("unknown") << -1 << int(Magnet::Direction::CCW) << 45.0 << false;
    }
    void mirrorAsymmetry()
    {
        QFETCH(int, magnetization);
        QFETCH(int, direction);
        QFETCH(double, angle);
        QFETCH(bool, asymmetric);
        const MagnetMaterial material(makeMagnet(Magnet::Magnetization(magnetization), Magnet::Direction(direction), angle));
        QCOMPARE(material.isMirrorAsymmetric(), asymmetric);
    }

    void mirroredMagnetReflectsTheMagnetisation_data()
    {
        QTest::addColumn<Magnet>("magnet");
        QTest::addColumn<Magnet>("expected");
        using M = Magnet::Magnetization;
        using D = Magnet::Direction;
        // The stored angle is negated and the direction swapped for its opposite. From at 30 has
        // the effective angle 30, whose reflection is 150; the result is Toward at 330, and 330 +
        // 180 = 510, which wraps to 150.
        QTest::newRow("parallel 30 from") << makeMagnet(M::Parallel, D::From, 30) << makeMagnet(M::Parallel, D::Toward, 330);
        QTest::newRow("parallel 0 from") << makeMagnet(M::Parallel, D::From, 0) << makeMagnet(M::Parallel, D::Toward, 0);
        QTest::newRow("parallel 90 cw") << makeMagnet(M::Parallel, D::CW, 90) << makeMagnet(M::Parallel, D::CCW, 270);
        QTest::newRow("radial from on axis") << makeMagnet(M::Radial, D::From) << makeMagnet(M::Radial, D::From);
        // For a radial magnet the centre moves to the other side of the axis, x from 5 to -5 with
        // y kept. From and Toward stay, while CW and CCW swap.
        QTest::newRow("radial from off axis") << makeMagnet(M::Radial, D::From, 0, QPointF(5, 40))
                                              << makeMagnet(M::Radial, D::From, 0, QPointF(-5, 40));
        QTest::newRow("radial cw") << makeMagnet(M::Radial, D::CW, 0, QPointF(2, 1))
                                   << makeMagnet(M::Radial, D::CCW, 0, QPointF(-2, 1));
        QTest::newRow("radial ccw") << makeMagnet(M::Radial, D::CCW) << makeMagnet(M::Radial, D::CW);
    }
    void mirroredMagnetReflectsTheMagnetisation()
    {
        QFETCH(Magnet, magnet);
        QFETCH(Magnet, expected);
        const Magnet m = magnet.mirrored();
        QCOMPARE(m, expected);
        // A parallel magnetisation points along the reflected vector.
        if (magnet.magnetization == Magnet::Magnetization::Parallel) {
            // Reflection in x negates the cosine and keeps the sine. For 30 degrees the cosine
            // goes from 0.866 to -0.866 and the sine stays 0.5, which is the vector at 150.
            const double a = qDegreesToRadians(magnet.effectiveAngle());
            const double b = qDegreesToRadians(m.effectiveAngle());
            QVERIFY(std::abs(-std::cos(a) - std::cos(b)) < 1e-12);
            QVERIFY(std::abs(std::sin(a) - std::sin(b)) < 1e-12);
        }
        // Mirroring twice gives the magnetisation back.
        QCOMPARE(m.mirrored(), magnet);
        // Only a magnetisation that the reflection changes is asymmetric.
        const bool same = magnet.magnetization == Magnet::Magnetization::Parallel
            ? std::abs(m.effectiveAngle() - magnet.effectiveAngle()) < 1e-9
            : m == magnet;
        // Parallel magnets are compared by effective angle because one vector has two spellings:
        // 90 CW mirrors to 270 CCW, and both point at 90. Radial magnets are compared whole, so
        // From with its centre at x = 5 counts as asymmetric although its direction survives.
        QCOMPARE(MagnetMaterial(magnet).isMirrorAsymmetric(), !same);
    }

    // Toward and CCW, the directions that add 180 degrees to the angle, get the lighter fill, so
    // opposite poles can be told apart by colour. From keeps the plain type colour.
    void reversedMagnetsAreLighter()
    {
        const QColor base = AbstractMaterial::typeColor(AbstractMaterial::MagnetType);
        QCOMPARE(MagnetMaterial(makeMagnet(Magnet::Magnetization::Radial, Magnet::Direction::From)).brush().color(), base);
        QCOMPARE(MagnetMaterial(makeMagnet(Magnet::Magnetization::Radial, Magnet::Direction::CCW)).brush().color(),
                 base.lighter(120));
        QCOMPARE(MagnetMaterial(makeMagnet(Magnet::Magnetization::Parallel, Magnet::Direction::Toward)).brush().color(),
                 base.lighter(120));
    }

    void basePaintFillsAndOutlines()
    {
        const IronMaterial iron;
        const QColor fill = iron.color();
        const QImage outlined = paintSquare(iron, false);
        // Pixel (100, 100) is the middle of the square, far from any outline.
        QCOMPARE(outlined.pixelColor(100, 100), fill);
        QVERIFY(outlined.pixelColor(0, 100) != fill); // the outline runs along the edge
        const QImage plain = paintSquare(iron, true);
        QCOMPARE(plain.pixelColor(0, 100), fill);
        // Without an outline all 40,000 pixels must have the exact fill colour, so a gap or a
        // blended row at the border fails the test.
        QCOMPARE(pixelsDifferentFrom(plain, fill, QRect(0, 0, 200, 200)), 0);
    }

    void magnetPaintDrawsArrowsInsideTheRegion()
    {
        const MagnetMaterial magnet(makeMagnet(Magnet::Magnetization::Parallel, Magnet::Direction::From, 30));
        const QImage image = paintSquare(magnet, true);
        // Only the arrows can differ from the fill here, since there is no outline and the square
        // covers the whole image. The limit of 200 pixels shows that they are drawn, not where or
        // in what shape.
        QVERIFY(pixelsDifferentFrom(image, magnet.brush().color(), QRect(0, 0, 200, 200)) > 200);

        // The centre lies in the middle of the square, so the rings around it fall inside the
        // painted region.
        const MagnetMaterial radial(makeMagnet(Magnet::Magnetization::Radial, Magnet::Direction::CW, 0, QPointF(50, 50)));
        const QImage rings = paintSquare(radial, true);
        QVERIFY(pixelsDifferentFrom(rings, radial.brush().color(), QRect(0, 0, 200, 200)) > 200);
    }

    void parallelArrowsFormABrickPattern()
    {
        const QVector<QLineF> lines = MagnetMaterial::parallelArrowLines(QRectF(-30, -15, 60, 30));
        // Rows at multiples of 15 with arrows centred on multiples of 30 (3 x 3),
        // and rows 7.5 below them shifted by 15 pixels (4 x 4).
        QCOMPARE(lines.size(), 25);
        int shifted = 0;
        // Each arrow is 15 long and horizontal, so it starts 7.5 left of its centre. The magnet's
        // angle plays no part in these lines.
        for (const QLineF &line : lines) {
            QCOMPARE(line.dx(), 15.0);
            QCOMPARE(line.dy(), 0.0);
            const double row = line.y1();
            // Row positions may be negative and fmod keeps the sign, hence the abs. A row at -22.5
            // leaves 7.5 and is a shifted one, while -15 leaves 0. Multiples of 7.5 are exact in a
            // double, so == is reliable.
            if (std::fmod(std::abs(row), 15.0) == 7.5) {
                ++shifted;
                QCOMPARE(std::fmod(line.x1() + 60.0 - 7.5, 30.0), 0.0);
            } else {
                // Adding 7.5 gives the arrow's centre, and 60, a multiple of 30, lifts it out of
                // the negative range without changing the remainder: -37.5 + 7.5 + 60 = 30,
                // remainder 0. In the shifted rows the centres lie 15 further on, so the branch
                // above subtracts 7.5 instead.
                QCOMPARE(std::fmod(line.x1() + 7.5 + 60.0, 30.0), 0.0);
            }
        }
        QCOMPARE(shifted, 16);
        // At 30 pixels apart a view 1e12 wide would need about 3.3e10 arrows in each row. The
        // function returns none rather than building such a list.
        QVERIFY(MagnetMaterial::parallelArrowLines(QRectF(0, 0, 1e12, 10)).isEmpty());
    }

    void radialRingsStartAtTheCentre_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<double>("firstRadius");
        QTest::newRow("from") << int(Magnet::Direction::From) << 5.0;
        QTest::newRow("toward") << int(Magnet::Direction::Toward) << 5.0;
        QTest::newRow("cw") << int(Magnet::Direction::CW) << 10.0;
        QTest::newRow("ccw") << int(Magnet::Direction::CCW) << 10.0;
    }
    void radialRingsStartAtTheCentre()
    {
        QFETCH(int, direction);
        QFETCH(double, firstRadius);
        // The centre stays at the origin, so the distance of a point from the origin is its
        // radius.
        const MagnetMaterial magnet(makeMagnet(Magnet::Magnetization::Radial, Magnet::Direction(direction)));
        const QVector<QLineF> lines = magnet.radialArrowLines(QRectF(-100, -100, 200, 200), true);
        QVERIFY(!lines.isEmpty());
        double smallest = 1e9;
        bool right = false, left = false, up = false, down = false;
        for (const QLineF &line : lines) {
            // Both ends are measured because the inner one depends on the direction: it is the
            // tail for From and the tip for Toward.
            smallest = std::min({smallest, std::hypot(line.x1(), line.y1()), std::hypot(line.x2(), line.y2())});
            const QPointF mid = (line.p1() + line.p2()) / 2;
            const double a = std::atan2(mid.y(), mid.x()) * 180 / M_PI;
            right |= std::abs(a) < 20;
            up |= std::abs(a - 90) < 20;
            // atan2 jumps from 180 to -180 on the left side, so the absolute value is compared,
            // and both 175 and -175 count as left.
            left |= std::abs(std::abs(a) - 180) < 20;
            down |= std::abs(a + 90) < 20;
        }
        QCOMPARE(smallest, firstRadius);
        // With the centre in view the arrows go all the way round.
        QVERIFY(right && up && left && down);
        // p1 is the tail and p2 the tip, so a From arrow ends farther from the centre than it
        // starts and a Toward arrow ends nearer.
        if (direction == int(Magnet::Direction::From))
            QVERIFY(std::hypot(lines.first().x2(), lines.first().y2()) > std::hypot(lines.first().x1(), lines.first().y1()));
        if (direction == int(Magnet::Direction::Toward))
            QVERIFY(std::hypot(lines.first().x2(), lines.first().y2()) < std::hypot(lines.first().x1(), lines.first().y1()));
    }

    void radialArrowsFarFromTheCentreStayInView_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QRectF>("view");
        QTest::newRow("cw far right") << int(Magnet::Direction::CW) << QRectF(2e6, -400, 800, 800);
        // The view spans y from -300 to 300, so its visible arc runs through 0 degrees, where
        // angles wrap. A range taken from the smallest to the largest corner angle could cover the
        // wrong part of the ring.
        QTest::newRow("ccw far, across 0 degrees") << int(Magnet::Direction::CCW) << QRectF(5e6, -300, 600, 600);
        QTest::newRow("cw above") << int(Magnet::Direction::CW) << QRectF(-300, 3e6, 600, 600);
        QTest::newRow("from far left") << int(Magnet::Direction::From) << QRectF(-4e6, -200, 500, 400);
    }
    void radialArrowsFarFromTheCentreStayInView()
    {
        QFETCH(int, direction);
        QFETCH(QRectF, view);
        const MagnetMaterial magnet(makeMagnet(Magnet::Magnetization::Radial, Magnet::Direction(direction)));
        const QVector<QLineF> lines = magnet.radialArrowLines(view, false);
        QVERIFY(!lines.isEmpty());
        // A ring of millions of arrows is cut down to the visible arc.
        QVERIFY2(lines.size() < 5000, qPrintable(QString::number(lines.size())));
        // Arrows may overlap the border, so one end within 60 of the view is enough.
        const QRectF reach = view.adjusted(-60, -60, 60, 60);
        int inside = 0;
        for (const QLineF &line : lines) {
            QVERIFY(reach.contains(line.p1()) || reach.contains(line.p2()));
            if (view.contains(line.p1()))
                ++inside;
        }
        // The upper limit alone would be met by a handful of arrows, so this one makes sure that
        // the visible arc is really filled.
        QVERIFY(inside > 100);
    }

    void windingBadgeOnlyWithALayer()
    {
        const WindingMaterial none;
        const QImage plain = paintSquare(none, true);
        // The area is the middle 40 x 40 pixels, where the badge of a layer would be drawn. Layer
        // 0 leaves it in the plain fill.
        QCOMPARE(pixelsDifferentFrom(plain, none.color(), QRect(80, 80, 40, 40)), 0);
        const WindingMaterial second(2);
        const QImage badge = paintSquare(second, true);
        QVERIFY(pixelsDifferentFrom(badge, second.color(), QRect(80, 80, 40, 40)) > 20);
        // The corner keeps the fill colour, so the badge stays near the middle and does not spread
        // over the region.
        QCOMPARE(pixelsDifferentFrom(badge, second.color(), QRect(0, 0, 40, 40)), 0);
    }

    // A region too small on screen for its layer badge (a slot half of a
    // machine drawn a few hundred pixels wide) shows none: badges larger
    // than their regions lie over their neighbours'.
    void windingBadgeOnlyWhereItFits_data()
    {
        QTest::addColumn<double>("width"); // of the region, in pixels
        QTest::addColumn<bool>("badge");
        QTest::newRow("wide") << 60.0 << true;
        QTest::newRow("narrow") << 8.0 << false;
    }
    void windingBadgeOnlyWhereItFits()
    {
        QFETCH(double, width);
        QFETCH(bool, badge);
        const WindingMaterial second(2);
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainterPath path;
        // The width is in pixels and the scale is 2, so half of it is used in scene units, centred
        // on x = 50. For 60 the region runs from 35 to 65, which is pixels 70 to 130; for 8 it is
        // pixels 96 to 104.
        path.addRect(QRectF(50 - width / 4, 0, width / 2, 100));
        QPainter painter(&image);
        painter.setTransform(QTransform::fromScale(2, -2) * QTransform::fromTranslate(0, 200));
        // No clip path is set here, unlike in paintSquare(), so a badge wider than its region
        // would leave marks on the white background for the last check to find.
        second.paint(&painter, path, 2.0, QRectF(0, 0, 100, 100), true);
        painter.end();
        // One pixel is taken off each side so that pixels on the region's edge do not count as
        // part of a badge.
        const QRect region = QRect(int(100 - width / 2), 0, int(width), 200).adjusted(1, 1, -1, -1);
        const QRect around(60, 80, 80, 40);
        QCOMPARE(pixelsDifferentFrom(image, second.color(), region & around) > 0, badge);
        // Nothing is drawn beside the region.
        QCOMPARE(pixelsDifferentFrom(image, Qt::white, QRect(0, 80, int(100 - width / 2) - 3, 40)), 0);
    }

    void arrowHeads()
    {
        // Equal ends give no direction to point in, so the path is empty.
        QVERIFY(arrowHeadPath(QPointF(1, 1), QPointF(1, 1), 5).isEmpty());
        // The base lies 5 behind the tip, at x = 5, and reaches 2.5 to each side, half the head's
        // length. With a line of length 2 the head shrinks to 2, so its base is at 0 and its half
        // width is 1.
        const QPainterPath head = arrowHeadPath(QPointF(0, 0), QPointF(10, 0), 5);
        QCOMPARE(head.elementCount(), 3);
        QCOMPARE(QPointF(head.elementAt(0)), QPointF(5, 2.5));
        QCOMPARE(QPointF(head.elementAt(1)), QPointF(10, 0));
        QCOMPARE(QPointF(head.elementAt(2)), QPointF(5, -2.5));
        // A short arrow's head is no longer than the arrow.
        const QPainterPath shortHead = arrowHeadPath(QPointF(0, 0), QPointF(2, 0), 5);
        QCOMPARE(QPointF(shortHead.elementAt(0)), QPointF(0, 1));
    }

    void iconsAreCachedPerTypeNameAndSize()
    {
        // The cache is shared by the whole process, so pixmaps left by other code are dropped
        // first.
        QPixmapCache::clear();
        const MagnetMaterial from(makeMagnet(Magnet::Magnetization::Radial, Magnet::Direction::From));
        const MagnetMaterial toward(makeMagnet(Magnet::Magnetization::Radial, Magnet::Direction::Toward));
        const QPixmap first = from.icon(16);
        QCOMPARE(first.size(), QSize(16, 16));
        // Direction is not part of the key. The two magnets have different brush colours but share
        // one pixmap, so an icon cannot show anything that depends on the magnet's data.
        QCOMPARE(toward.icon(16).cacheKey(), first.cacheKey());
        QVERIFY(from.icon(24).cacheKey() != first.cacheKey());
        QVERIFY(IronMaterial().icon(16).cacheKey() != first.cacheKey());
        const QImage image = IronMaterial().icon(24).toImage();
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);        // outside the circle
        QCOMPARE(image.pixelColor(4, 12), IronMaterial().color()); // inside, clear of the letter
        // A size of 0 gives a null pixmap.
        QVERIFY(paintMaterialIcon(QChar('I'), Qt::black, Qt::white, 0).isNull());
    }
};

// QTEST_MAIN creates the application object that QPixmap needs. The moc output is included after
// the class because Q_OBJECT is used in a source file, not in a header.
QTEST_MAIN(TestMaterialClasses)
#include "tst_materialclasses.moc"
