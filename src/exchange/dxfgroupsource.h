#pragma once

#include "exchange/dxfgroup.h"

#include <QCoreApplication>
#include <QString>

// Hands out the groups of a DXF file one at a time.  A source that meets
// damaged data stops and says why; it never reads past the end of its data.
class DxfGroupSource
{
    Q_DECLARE_TR_FUNCTIONS(DXF_Reader)

public:
    virtual ~DxfGroupSource() = default;

    // The next group; false at the end of the data or on damaged data (then
    // errorText() is not empty).
    virtual bool next(DxfGroup &group) = 0;
    // Where the last group came from, for messages: "line 12" or "byte 345".
    virtual QString position() const = 0;

    QString errorText() const { return m_errorText; }

protected:
    void fail(const QString &text)
    {
        if (m_errorText.isEmpty())
            m_errorText = text;
    }

private:
    QString m_errorText;
};
