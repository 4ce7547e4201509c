// INSERT entities: the block's entities under the insertion's map, for every
// copy of an insertion array, nested insertions included.

#include "exchange/dxfshapebuilder.h"

#include <QCoreApplication>

#include <cmath>

namespace {
constexpr int kMaxArrayCopies = 10000;
}

void DxfShapeBuilder::addInsert(const DxfInsertEntity &insert, const QTransform &map, int depth)
{
    const QString key = insert.blockName.toUpper();
    const auto block = m_blocks.constFind(key);
    if (block == m_blocks.constEnd()) {
        warn(tr("insertions of blocks the drawing does not define"));
        return;
    }
    if (depth >= kMaxInsertDepth || m_insertChain.contains(key)) {
        warn(tr("insertions nested too deep or inserting themselves"));
        return;
    }
    const double values[] = {insert.insertionPoint.x(), insert.insertionPoint.y(), insert.scaleX, insert.scaleY,
                             insert.rotation, insert.columnSpacing, insert.rowSpacing};
    for (double v : values)
        if (!std::isfinite(v)) {
            warn(tr("insertions with values that are not finite"));
            return;
        }
    if (std::abs(insert.scaleX) < 1e-12 || std::abs(insert.scaleY) < 1e-12) {
        warn(tr("insertions with a scale of 0"));
        return;
    }
    const int columns = std::max(1, insert.columns);
    const int rows = std::max(1, insert.rows);
    if (qint64(columns) * rows > kMaxArrayCopies) {
        warn(tr("insertion arrays of more than 10000 copies"));
        return;
    }
    const QTransform base = QTransform::fromTranslate(-block->basePoint.x(), -block->basePoint.y())
        * QTransform::fromScale(insert.scaleX, insert.scaleY);
    QTransform placement;
    placement.rotate(insert.rotation);
    placement *= QTransform::fromTranslate(insert.insertionPoint.x(), insert.insertionPoint.y()) * insert.ocs * map;
    m_insertChain.append(key);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const QTransform copy =
                base * QTransform::fromTranslate(c * insert.columnSpacing, r * insert.rowSpacing) * placement;
            addEntities(block->entities, copy, depth + 1);
        }
    m_insertChain.removeLast();
}
