// The face records of the mesh as the triangulation's containers make them:
// every record keeps the time stamp its container gave it, whatever
// the compiler does with the value-initialisation of a new record.  This file
// is compiled with -fno-lifetime-dse (see tests/CMakeLists.txt), so that the
// zero fill of a value-initialisation is never optimised away here.
#include "mesh/cdt.h"

#include <CGAL/Compact_container.h>

#include <QtTest>

#include <memory>

namespace {
// A container of its own (an explicit allocator makes it another type than the
// triangulation's), so that its insertion code is compiled in this file.
template<class Record>
QList<std::size_t> stampsOfNewRecords(int count)
{
    CGAL::Compact_container<Record, std::allocator<Record>> container;
    QList<std::size_t> stamps;
    for (int i = 0; i < count; ++i)
        stamps << container.emplace()->time_stamp();
    return stamps;
}
} // namespace

class TestMeshRecords : public QObject
{
    Q_OBJECT

private slots:
    void stampsInCreationOrder()
    {
        const QList<std::size_t> expected = {0, 1, 2};
        QCOMPARE(stampsOfNewRecords<MeshTds::Face>(3), expected);
    }
};

QTEST_GUILESS_MAIN(TestMeshRecords)
#include "tst_meshrecords.moc"
