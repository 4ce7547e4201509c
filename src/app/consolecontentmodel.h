#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// The rows of a document's console: time-stamped messages, oldest first, at
// most kMaxRows of them.  Levels: 0 log, 1 info, 2 warn, 3 error.
class ConsoleContentModel : public QAbstractTableModel
{
public:
    static constexpr int kMaxRows = 8000;

    explicit ConsoleContentModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Drops the oldest rows beyond the limit in one batch, then appends the
    // message behind the current time ("hh:mm:ss.zzz  ").
    void appendRow(int level, const QString &message);
    // Removes every row with one reset.
    void clear();

private:
    struct Row
    {
        int level = 0;
        QString text;
    };
    QList<Row> m_rows;
};
