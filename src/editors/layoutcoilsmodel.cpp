#include "editors/layoutcoilsmodel.h"

#include "core/document.h"

#include <QColor>

LayoutCoilsModel::LayoutCoilsModel(QObject *parent) : QAbstractItemModel(parent)
{
}

LayoutCoilsModel::~LayoutCoilsModel()
{
    clearItems();
}

void LayoutCoilsModel::clearItems()
{
    for (Item *item : qAsConst(m_items)) {
        qDeleteAll(item->children);
        delete item;
    }
    m_items.clear();
}

Document *LayoutCoilsModel::document() const
{
    return m_winding ? qobject_cast<Document *>(m_winding->parent()) : nullptr;
}

int LayoutCoilsModel::numberSlots() const
{
    const Document *doc = document();
    return doc ? doc->statorNumberSlots() : 0;
}

LayoutCoilsModel::Item *LayoutCoilsModel::itemAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<Item *>(index.internalPointer());
}

QModelIndex LayoutCoilsModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= ColumnCount || row < 0)
        return QModelIndex();
    if (!parent.isValid())
        return row < m_items.size() ? createIndex(row, column, m_items.at(row)) : QModelIndex();
    const Item *item = itemAt(parent);
    if (!item || row >= item->children.size())
        return QModelIndex();
    return createIndex(row, column, item->children.at(row));
}

QModelIndex LayoutCoilsModel::parent(const QModelIndex &index) const
{
    const Item *item = itemAt(index);
    if (!item || !item->parent)
        return QModelIndex();
    const int row = m_items.indexOf(item->parent);
    return row < 0 ? QModelIndex() : createIndex(row, 0, item->parent);
}

int LayoutCoilsModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return m_items.size();
    if (parent.column() != 0)
        return 0;
    const Item *item = itemAt(parent);
    return item ? item->children.size() : 0;
}

int LayoutCoilsModel::columnCount(const QModelIndex &parent) const
{
    Q_UNUSED(parent)
    return ColumnCount;
}

bool LayoutCoilsModel::coilAt(const QModelIndex &index, int *phase, Winding::Coil *coil) const
{
    const Item *item = itemAt(index);
    if (!item || item->coil < 0 || !m_winding)
        return false;
    const Winding::LayoutCoils layout = m_winding->coilLayouts();
    if (item->phase >= layout.size() || item->coil >= layout.at(item->phase).size())
        return false;
    *phase = item->phase;
    *coil = layout.at(item->phase).at(item->coil);
    return true;
}

int LayoutCoilsModel::columnValue(const Winding::Coil &coil, int column)
{
    switch (column) {
    case FromSlotColumn:
        return coil.fromSlot + 1;
    case FromLayerColumn:
        return coil.fromLayer + 1;
    case ToSlotColumn:
        return coil.toSlot + 1;
    case ToLayerColumn:
        return coil.toLayer + 1;
    case GroupColumn:
        return coil.group;
    default:
        return 0;
    }
}

void LayoutCoilsModel::columnRange(int column, int *minimum, int *maximum) const
{
    *minimum = 1;
    switch (column) {
    case FromSlotColumn:
    case ToSlotColumn:
        *maximum = numberSlots();
        break;
    case FromLayerColumn:
    case ToLayerColumn:
        *maximum = m_winding ? m_winding->numberLayers() : 0;
        break;
    case GroupColumn:
        *maximum = m_winding ? m_winding->parallelPaths() : 0;
        break;
    default:
        *maximum = 0;
        break;
    }
}

bool LayoutCoilsModel::isOutOfRange(const Winding::Coil &coil, int column) const
{
    if (column == CoilColumn)
        return false;
    int minimum = 1;
    int maximum = 0;
    columnRange(column, &minimum, &maximum);
    const int value = columnValue(coil, column);
    return value < minimum || value > maximum;
}

QVariant LayoutCoilsModel::data(const QModelIndex &index, int role) const
{
    const Item *item = itemAt(index);
    if (!item)
        return QVariant();
    if (item->coil < 0) {
        switch (role) {
        case Qt::BackgroundRole:
            return phaseColor(item->phase);
        case Qt::ForegroundRole:
            return phaseColorDark(item->phase);
        case Qt::DisplayRole:
            if (index.column() == CoilColumn)
                return tr("Phase %1").arg(phaseLetter(item->phase));
            return QVariant();
        default:
            return QVariant();
        }
    }

    int phase = 0;
    Winding::Coil coil;
    if (!coilAt(index, &phase, &coil))
        return QVariant();
    const int column = index.column();
    const int value = column == CoilColumn ? item->coil + 1 : columnValue(coil, column);
    switch (role) {
    case Qt::BackgroundRole:
        return phaseColor(phase).lighter(105);
    case Qt::DisplayRole:
        return QString::number(value);
    case Qt::EditRole:
        return column == CoilColumn ? QVariant() : QVariant(value);
    case Qt::ForegroundRole:
        return isOutOfRange(coil, column) ? QColor(255, 0, 0) : phaseColorDark(phase);
    default:
        return QVariant();
    }
}

bool LayoutCoilsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    Q_UNUSED(role)
    const Item *item = itemAt(index);
    if (!item || item->coil < 0 || !m_winding)
        return false;
    const int column = index.column();
    if (column != FromSlotColumn && column != ToSlotColumn && column != GroupColumn)
        return false;
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok)
        return false;
    // Only values the stator has: a slot of 1 .. slot count, a path of
    // 1 .. parallel paths.
    int minimum = 1;
    int maximum = 0;
    columnRange(column, &minimum, &maximum);
    if (v < minimum || v > maximum)
        return false;

    Winding::LayoutCoils layout = m_winding->coilLayouts();
    if (item->phase >= layout.size() || item->coil >= layout.at(item->phase).size())
        return false;
    Winding::Coil &coil = layout[item->phase][item->coil];
    bool changed = false;
    if (column == FromSlotColumn && v != coil.fromSlot + 1) {
        coil.fromSlot = v - 1;
        changed = true;
    } else if (column == ToSlotColumn && v != coil.toSlot + 1) {
        coil.toSlot = v - 1;
        changed = true;
    } else if (column == GroupColumn && v != coil.group) {
        coil.group = v;
        changed = true;
    }
    if (!changed)
        return false;
    Document *doc = document();
    if (!doc)
        return false;
    return doc->pushSetWindingProperty(QStringLiteral("layoutCoils"), QVariant::fromValue(layout));
}

QVariant LayoutCoilsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case CoilColumn:
        return tr("Coil #");
    case FromSlotColumn:
        return tr("Slot # from");
    case FromLayerColumn:
        return tr("Layer # from");
    case ToSlotColumn:
        return tr("Slot # to");
    case ToLayerColumn:
        return tr("Layer # to");
    case GroupColumn:
        return tr("Parallel path #");
    default:
        return QVariant();
    }
}

Qt::ItemFlags LayoutCoilsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(index);
    const Item *item = itemAt(index);
    if (!item)
        return f;
    if (item->coil < 0)
        return f & ~Qt::ItemIsSelectable;
    if (!m_winding || m_winding->modeLayoutCoils() != Winding::ModeLayoutCoils::Manual)
        return f;
    const int column = index.column();
    if (column == CoilColumn)
        f &= ~Qt::ItemIsSelectable;
    // A locked document shows its layout read-only.
    const Document *doc = document();
    const bool editable = !doc || doc->editLockReason().isEmpty();
    if (editable && (column == FromSlotColumn || column == ToSlotColumn || column == GroupColumn))
        f |= Qt::ItemIsEditable;
    return f;
}

void LayoutCoilsModel::setWinding(Winding *winding)
{
    if (winding == m_winding)
        return;
    if (m_winding)
        disconnect(m_winding, nullptr, this, nullptr);
    m_winding = winding;
    if (winding) {
        connect(winding, &Winding::layoutCoilsChanged, this, &LayoutCoilsModel::rebuildTree);
        connect(winding, &Winding::modeLayoutCoilsChanged, this, [this] {
            rebuildTree();
            Q_EMIT windingModeLayoutCoilsChanged();
        });
        connect(winding, &Winding::numberLayersChanged, this, &LayoutCoilsModel::windingNumberLayoutChanged);
        connect(winding, &Winding::parallelPathsChanged, this, &LayoutCoilsModel::windingNumberLayoutChanged);
        // The tree holds no model data of its own: a vanishing winding leaves
        // it empty.
        connect(winding, &QObject::destroyed, this, [this] {
            beginResetModel();
            clearItems();
            endResetModel();
        });
    }
    rebuildTree();
    Q_EMIT windingNumberLayoutChanged();
}

void LayoutCoilsModel::rebuildTree()
{
    beginResetModel();
    clearItems();
    if (m_winding) {
        const Winding::LayoutCoils layout = m_winding->coilLayouts();
        for (int i = 0; i < layout.size(); ++i) {
            auto *phase = new Item{i, -1, {}, nullptr};
            for (int j = 0; j < layout.at(i).size(); ++j)
                phase->children.append(new Item{i, j, {}, phase});
            m_items.append(phase);
        }
    }
    endResetModel();
    Q_EMIT windingLayoutCoilsChanged();
}
