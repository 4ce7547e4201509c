#pragma once

#include "winding/winding.h"

#include <QAbstractItemModel>
#include <QPointer>

class Document;

// The coil layout of a winding as a tree: one row per phase, under it one row
// per coil with its slots, layers and parallel path.  In the manual layout
// mode the slots and the path of a coil are edited in place; each edit is one
// undoable change of the winding's layout.  The tree follows the winding by
// its signals.
class LayoutCoilsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column {
        CoilColumn = 0,
        FromSlotColumn = 1,
        FromLayerColumn = 2,
        ToSlotColumn = 3,
        ToLayerColumn = 4,
        GroupColumn = 5,
        ColumnCount = 6
    };

    struct Item
    {
        int phase = 0;
        int coil = -1; // -1 for a phase row
        QList<Item *> children;
        Item *parent = nullptr;
    };

    explicit LayoutCoilsModel(QObject *parent = nullptr);
    ~LayoutCoilsModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setWinding(Winding *winding);
    Winding *winding() const { return m_winding; }
    void rebuildTree();

    // The item of an index; null for an invalid one.
    Item *itemAt(const QModelIndex &index) const;
    // The coil of a coil row; false for a phase row or an invalid index.
    bool coilAt(const QModelIndex &index, int *phase, Winding::Coil *coil) const;
    // The range a value of the column may take (1-based), as the editors offer it.
    void columnRange(int column, int *minimum, int *maximum) const;

Q_SIGNALS:
    void windingLayoutCoilsChanged();
    void windingNumberLayoutChanged();
    void windingModeLayoutCoilsChanged();

private:
    Document *document() const;
    int numberSlots() const;
    // The column's value of a coil, 1-based as shown.
    static int columnValue(const Winding::Coil &coil, int column);
    bool isOutOfRange(const Winding::Coil &coil, int column) const;
    void clearItems();

    QPointer<Winding> m_winding;
    QList<Item *> m_items;
};
