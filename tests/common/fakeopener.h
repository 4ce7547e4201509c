#pragma once

// A stand-in for the desktop's opener (xdg-open) that runs as the studio's
// opener while it lives: it finds nothing to open the file with, says so as
// xdg-open does and ends with xdg-open's code for that, 3.

#include "platform/desktop.h"

#include <QFile>
#include <QTemporaryDir>

class NothingOpensIt
{
public:
    NothingOpensIt()
    {
        QFile opener(m_bin.filePath(QStringLiteral("xdg-open")));
        if (!m_bin.isValid() || !opener.open(QIODevice::WriteOnly))
            return;
        opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
        opener.close();
        m_valid = opener.setPermissions(opener.permissions() | QFile::ExeOwner);
        Platform::setOpenerProgram(opener.fileName());
    }
    ~NothingOpensIt() { Platform::setOpenerProgram(QString()); }
    bool isValid() const { return m_valid; }
    // What the stand-in says about a path.
    static QString reason(const QString &path)
    {
        return QStringLiteral("xdg-open: no method available for opening '%1'").arg(path);
    }

private:
    QTemporaryDir m_bin;
    bool m_valid = false;
};
