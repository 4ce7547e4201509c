// INSERT entities: the block's entities under the insertion's map, for every
// copy of an insertion array, nested insertions included.

#include "exchange/dxfshapebuilder.h"

#include <QCoreApplication>

#include <cmath>

void DxfShapeBuilder::addDrawing(const QVector<DxfEntity> &modelSpace)
{
    // Count first: a few hundred bytes of nested arrays expand to more
    // copies than any drawing can be worked through.
    double total = 0, largest = 0;
    QString largestBlock;
    for (const DxfEntity &entity : modelSpace) {
        double entities = 1;
        if (const auto *insert = std::get_if<DxfInsertEntity>(&entity)) {
            const int copies = insertCopies(*insert, nullptr);
            if (copies > 0) {
                const QString key = insert->blockName.toUpper();
                m_countChain = QStringList(key);
                entities += copies * (1 + blockExpansion(key));
                if (entities > largest) {
                    largest = entities;
                    largestBlock = m_blocks.value(key).name;
                    if (largestBlock.isEmpty())
                        largestBlock = insert->blockName;
                }
            }
        }
        total += entities;
    }
    if (total > kMaxExpandedEntities) {
        const QString count = QString::number(total, 'g', 3);
        if (largestBlock.isEmpty() || largest <= 1)
            m_errorText =
                tr("the drawing holds %1 entities; a drawing may hold at most %2").arg(count).arg(kMaxExpandedEntities);
        else if (largest > kMaxExpandedEntities)
            m_errorText = tr("the insertions of block %1 expand to %2 entities; a drawing may expand to at most %3")
                              .arg(largestBlock, QString::number(largest, 'g', 3))
                              .arg(kMaxExpandedEntities);
        else
            m_errorText = tr("the drawing expands to %1 entities, %2 of them through the insertions of block %3; "
                             "a drawing may expand to at most %4")
                              .arg(count, QString::number(largest, 'g', 3), largestBlock)
                              .arg(kMaxExpandedEntities);
        return;
    }
    addEntities(modelSpace, QTransform(), 0);
}

double DxfShapeBuilder::blockExpansion(const QString &key)
{
    const auto known = m_expansion.constFind(key);
    if (known != m_expansion.constEnd())
        return known.value();
    double total = 0;
    const auto block = m_blocks.constFind(key);
    if (block != m_blocks.constEnd()) {
        for (const DxfEntity &entity : block->entities) {
            total += 1;
            const auto *insert = std::get_if<DxfInsertEntity>(&entity);
            if (!insert)
                continue;
            const QString inner = insert->blockName.toUpper();
            const int copies = insertCopies(*insert, nullptr);
            if (copies == 0 || m_countChain.contains(inner))
                continue;
            m_countChain.append(inner);
            total += copies * (1 + blockExpansion(inner));
            m_countChain.removeLast();
        }
    }
    // Far beyond any bound, and still finite.
    total = std::min(total, 1e300);
    m_expansion.insert(key, total);
    return total;
}

int DxfShapeBuilder::insertCopies(const DxfInsertEntity &insert, QString *reason) const
{
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return 0;
    };
    if (!m_blocks.contains(insert.blockName.toUpper()))
        return refuse(tr("insertions of blocks the drawing does not define"));
    const double values[] = {insert.insertionPoint.x(), insert.insertionPoint.y(), insert.scaleX, insert.scaleY,
                             insert.rotation, insert.columnSpacing, insert.rowSpacing};
    for (double v : values)
        if (!std::isfinite(v))
            return refuse(tr("insertions with values that are not finite"));
    if (std::abs(insert.scaleX) < 1e-12 || std::abs(insert.scaleY) < 1e-12)
        return refuse(tr("insertions with a scale of 0"));
    const qint64 copies = qint64(std::max(1, insert.columns)) * std::max(1, insert.rows);
    if (copies > kMaxArrayCopies)
        return refuse(tr("insertion arrays of more than 10000 copies"));
    return int(copies);
}

void DxfShapeBuilder::addInsert(const DxfInsertEntity &insert, const QTransform &map, int depth)
{
    const QString key = insert.blockName.toUpper();
    QString reason;
    if (insertCopies(insert, &reason) == 0) {
        warn(reason);
        return;
    }
    if (depth >= kMaxInsertDepth || m_insertChain.contains(key)) {
        warn(tr("insertions nested too deep or inserting themselves"));
        return;
    }
    const auto block = m_blocks.constFind(key);
    const int columns = std::max(1, insert.columns);
    const int rows = std::max(1, insert.rows);
    const QTransform base = QTransform::fromTranslate(-block->basePoint.x(), -block->basePoint.y())
        * QTransform::fromScale(insert.scaleX, insert.scaleY);
    QTransform placement;
    placement.rotate(insert.rotation);
    placement *= QTransform::fromTranslate(insert.insertionPoint.x(), insert.insertionPoint.y()) * insert.ocs * map;
    m_insertChain.append(key);
    for (int r = 0; r < rows && !full(); ++r)
        for (int c = 0; c < columns && !full(); ++c) {
            // A copy is work even when the block holds nothing.
            if (!spend())
                break;
            const QTransform copy =
                base * QTransform::fromTranslate(c * insert.columnSpacing, r * insert.rowSpacing) * placement;
            addEntities(block->entities, copy, depth + 1);
        }
    m_insertChain.removeLast();
}
