#include "app/consolecontentmodel.h"

#include "app/appresources.h"

#include <QColor>
#include <QIcon>
#include <QTime>

namespace {

// The icons are made once: a console may take thousands of rows.
const QIcon &levelIcon(int level)
{
    static const QIcon icons[] = {
        QIcon(QStringLiteral(":/empty-16.png")),
        QIcon(QStringLiteral(":/console-status-info.png")),
        QIcon(QStringLiteral(":/console-status-warn.png")),
        QIcon(QStringLiteral(":/console-status-error.png")),
    };
    return icons[(level >= 1 && level <= 3) ? level : 0];
}

QColor levelColor(int level)
{
    switch (level) {
    case 1:
        return QColor(Qt::darkBlue);
    case 2:
        return QColor(Qt::darkYellow);
    case 3:
        return QColor(Qt::darkRed);
    default:
        return QColor(Qt::black);
    }
}

} // namespace

ConsoleContentModel::ConsoleContentModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    initAppResources();
}

int ConsoleContentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int ConsoleContentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant ConsoleContentModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() != 0 || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.text;
    case Qt::DecorationRole:
        return levelIcon(row.level);
    case Qt::ForegroundRole:
        return levelColor(row.level);
    default:
        return QVariant();
    }
}

void ConsoleContentModel::appendRow(int level, const QString &message)
{
    const int count = m_rows.size();
    if (count >= kMaxRows) {
        beginRemoveRows(QModelIndex(), 0, count - kMaxRows);
        m_rows.erase(m_rows.begin(), m_rows.begin() + (count - kMaxRows + 1));
        endRemoveRows();
    }
    const int row = m_rows.size();
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(Row{level, QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz  ")) + message});
    endInsertRows();
}

void ConsoleContentModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
