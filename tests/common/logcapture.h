#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the messages logged while it lives (and passes nothing on).
class LogCapture
{
public:
    LogCapture()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages(QtMsgType type) const
    {
        QStringList list;
        for (const auto &entry : m_entries) {
            if (entry.first == type)
                list << entry.second;
        }
        return list;
    }
    QStringList all() const
    {
        QStringList list;
        for (const auto &entry : m_entries)
            list << entry.second;
        return list;
    }
    // True when some message of the type contains the text.
    bool contains(QtMsgType type, const QString &text) const
    {
        for (const auto &entry : m_entries) {
            if (entry.first == type && entry.second.contains(text))
                return true;
        }
        return false;
    }
    void clear() { m_entries.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (s_current)
            s_current->m_entries.append(qMakePair(type, message));
    }

    static inline LogCapture *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QList<QPair<QtMsgType, QString>> m_entries;
};
