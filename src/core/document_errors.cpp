// The document's error words: setters, change signals and texts.
#include "core/document.h"

namespace {
// Keeps one error word per subject, tells listeners when a word changes and turns the words into
// text. The whole-word setters all go through one compare, store and signal helper, and the flag
// setters build a new word from the stored one before calling them. The text getters read the same
// stored words.
template<typename Word, typename Signal>
void replaceWord(Document *document, Word &stored, Word value, Signal signal)
{
    if (stored == value)
        return;
    // Stored before the signal, so a listener that reads the word back gets the new value, and one
    // that sets it again stops at the comparison.
    stored = value;
    Q_EMIT(document->*signal)(value);
}

// With word 0101 and bits 0011, on gives 0111 and off gives 0100; the other bits stay.
quint32 withBits(quint32 word, quint32 bits, bool on)
{
    return on ? (word | bits) : (word & ~bits);
}
} // namespace

void Document::setGeometryErrors(GeometryErrors errors)
{
    replaceWord(this, m_geometryErrors, errors, &Document::geometryErrorsChanged);
}

void Document::setStatorMaterialErrors(MaterialErrors errors)
{
    replaceWord(this, m_statorMaterialErrors, errors, &Document::statorMaterialErrorsChanged);
}

void Document::setRotorMaterialErrors(MaterialErrors errors)
{
    replaceWord(this, m_rotorMaterialErrors, errors, &Document::rotorMaterialErrorsChanged);
}

void Document::setWindingErrors(WindingErrors errors)
{
    replaceWord(this, m_windingErrors, errors, &Document::windingErrorsChanged);
}

void Document::setMeshErrors(MeshErrors errors)
{
    replaceWord(this, m_meshErrors, errors, &Document::meshErrorsChanged);
}

// Raising a bit that is already set yields an equal word, so no signal goes out.
void Document::setWindingErrorFlag(WindingErrors bits, bool on)
{
    setWindingErrors(withBits(m_windingErrors, bits, on));
}

void Document::setMeshErrorFlag(MeshErrors bits, bool on)
{
    setMeshErrors(withBits(m_meshErrors, bits, on));
}

QString Document::geometryErrorsText() const
{
    // Without the leading :: the name would find this member, which takes no argument.
    return ::geometryErrorsText(m_geometryErrors);
}

QString Document::statorMaterialErrorsText() const
{
    return ::statorMaterialErrorsText(m_statorMaterialErrors);
}

QString Document::rotorMaterialErrorsText() const
{
    return ::rotorMaterialErrorsText(m_rotorMaterialErrors);
}

QString Document::windingErrorsText() const
{
    return ::windingErrorsText(m_windingErrors);
}

QString Document::meshErrorsText() const
{
    return ::meshErrorsText(m_meshErrors);
}

// The first non-zero word wins: with geometry and mesh errors both set, only the geometry text is
// returned.
QString Document::errorText() const
{
    if (m_geometryErrors)
        return geometryErrorsText();
    if (m_statorMaterialErrors)
        return statorMaterialErrorsText();
    if (m_rotorMaterialErrors)
        return rotorMaterialErrorsText();
    if (m_windingErrors)
        return windingErrorsText();
    if (m_meshErrors)
        return meshErrorsText();
    return QString();
}
