#include "exchange/dxfentityfilter.h"

#include "exchange/dxfgroupsource.h"

#include <QCoreApplication>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool parseDouble(const std::string &text, double &value)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    if (begin < end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec == std::errc::result_out_of_range && result.ptr == end) {
        // Beyond the range of a double: unusable, but a number.
        value = std::numeric_limits<double>::infinity();
        return true;
    }
    return result.ec == std::errc() && result.ptr == end && begin != end;
}

bool parseInteger(const std::string &text, long long &value)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    if (begin < end && *begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec == std::errc() && result.ptr == end && begin != end)
        return true;
    double real = 0;
    if (!parseDouble(text, real) || !std::isfinite(real))
        return false;
    value = std::llround(std::max(-9.0e18, std::min(9.0e18, real)));
    return true;
}

bool isDrawingType(const std::string &type)
{
    return type == "LINE" || type == "ARC" || type == "CIRCLE" || type == "ELLIPSE" || type == "LWPOLYLINE"
        || type == "POLYLINE" || type == "SPLINE" || type == "INSERT";
}

bool isSequenceType(const std::string &type)
{
    return type == "VERTEX" || type == "SEQEND";
}

// The groups the library needs of the kept entities: names, layer, numbers and
// the extrusion direction.
bool isKeptCode(int code)
{
    return code == 2 || code == 3 || code == 8 || (code >= 10 && code <= 79) || code == 90
        || (code >= 210 && code <= 239);
}

int integerValue(const std::vector<DxfGroup> &groups, int code, int fallback)
{
    for (const DxfGroup &g : groups)
        if (g.code == code)
            return std::atoi(g.value.c_str());
    return fallback;
}

} // namespace

bool DxfEntityFilter::run(DxfGroupSource &source)
{
    m_text.clear();
    m_text.reserve(1 << 16);
    m_errorText.clear();
    m_section.clear();
    m_sectionWritten = false;
    m_inPolyline = false;
    m_droppingSequence = false;
    m_entityCount = 0;
    m_invalidCount = 0;

    Entity current;
    bool haveEntity = false;
    bool keepGroups = false;
    bool first = true;
    bool endOfFile = false;
    DxfGroup group;
    qint64 groups = 0;
    while (source.next(group)) {
        if (m_cancelled && (++groups & 0xffff) == 0 && m_cancelled()) {
            m_errorText = tr("the reading was cancelled");
            return false;
        }
        if (first) {
            first = false;
            if (group.code != 0 || trimmed(group.value) != "SECTION") {
                m_errorText = tr("it is not a DXF drawing (it does not open with a section)");
                return false;
            }
        }
        if (group.code == 0) {
            if (haveEntity)
                flush(current);
            current = Entity();
            current.type = trimmed(group.value);
            haveEntity = true;
            if (current.type == "EOF") {
                endOfFile = true;
                break;
            }
            const bool drawingSection = m_section == "ENTITIES" || m_section == "BLOCKS";
            keepGroups = current.type == "SECTION"
                || (drawingSection
                    && (isDrawingType(current.type) || isSequenceType(current.type) || current.type == "BLOCK"
                        || current.type == "ENDBLK"));
            continue;
        }
        if (!haveEntity || !keepGroups || !isKeptCode(group.code))
            continue;
        if (dxfValueKind(group.code) != DxfValueKind::Text && !checkNumber(group, source, current.invalid))
            return false;
        current.groups.push_back(group);
    }
    if (!source.errorText().isEmpty()) {
        m_errorText = source.errorText();
        return false;
    }
    if (first) {
        m_errorText = tr("it holds no DXF data");
        return false;
    }
    if (!endOfFile) {
        m_errorText = tr("the file ends before its end-of-file marker (truncated)");
        return false;
    }
    closeSection();
    write(0, "EOF");
    return true;
}

bool DxfEntityFilter::checkNumber(DxfGroup &group, DxfGroupSource &source, bool &invalid)
{
    const std::string text = trimmed(group.value);
    if (dxfValueKind(group.code) == DxfValueKind::Double) {
        double value = 0;
        if (!parseDouble(text, value)) {
            m_errorText = tr("%1 holds \"%2\" where a number is expected")
                              .arg(source.position(), QString::fromLatin1(text.substr(0, 40).c_str()));
            return false;
        }
        if (!std::isfinite(value) || std::abs(value) > kHugeValue)
            invalid = true;
        group.value = dxfNumberText(value);
        return true;
    }
    long long value = 0;
    if (!parseInteger(text, value)) {
        m_errorText = tr("%1 holds \"%2\" where a number is expected")
                          .arg(source.position(), QString::fromLatin1(text.substr(0, 40).c_str()));
        return false;
    }
    value = std::max<long long>(std::numeric_limits<int>::min(), std::min<long long>(std::numeric_limits<int>::max(), value));
    group.value = std::to_string(value);
    return true;
}

void DxfEntityFilter::flush(Entity &entity)
{
    const std::string &type = entity.type;
    if (type == "SECTION") {
        closeSection();
        m_section.clear();
        for (const DxfGroup &g : entity.groups)
            if (g.code == 2)
                m_section = trimmed(g.value);
        m_inPolyline = m_droppingSequence = false;
        return;
    }
    if (type == "ENDSEC") {
        closeSection();
        m_section.clear();
        return;
    }
    const bool entities = m_section == "ENTITIES";
    if (!entities && m_section != "BLOCKS")
        return;
    if (type == "BLOCK" || type == "ENDBLK") {
        m_inPolyline = m_droppingSequence = false;
        if (!entities)
            writeEntity(entity);
        return;
    }
    if (type == "VERTEX") {
        if (!m_inPolyline || m_droppingSequence)
            return;
        if (entity.invalid) {
            ++m_invalidCount;
            return;
        }
        if (integerValue(entity.groups, 70, 0) & 16) // frame point of a spline-fitted polyline
            return;
        writeEntity(entity);
        return;
    }
    if (type == "SEQEND") {
        if (m_inPolyline && !m_droppingSequence)
            writeEntity(entity);
        m_inPolyline = m_droppingSequence = false;
        return;
    }
    m_inPolyline = m_droppingSequence = false;
    if (!isDrawingType(type))
        return;
    const bool polyline = type == "POLYLINE";
    m_inPolyline = polyline;
    if (entity.invalid || (entities && integerValue(entity.groups, 67, 0) != 0)) {
        if (entity.invalid)
            ++m_invalidCount;
        m_droppingSequence = polyline;
        return;
    }
    writeEntity(entity);
    ++m_entityCount;
}

void DxfEntityFilter::closeSection()
{
    if (m_sectionWritten)
        write(0, "ENDSEC");
    m_sectionWritten = false;
}

void DxfEntityFilter::write(int code, const std::string &value)
{
    m_text += std::to_string(code);
    m_text += '\n';
    // Names are the only texts kept; the library reads lines of limited length.
    if (value.size() > 250 || value.find_first_of("\r\n") != std::string::npos) {
        std::string v = value.substr(0, 250);
        for (char &c : v)
            if (c == '\r' || c == '\n')
                c = ' ';
        m_text += v;
    } else {
        m_text += value;
    }
    m_text += '\n';
}

void DxfEntityFilter::writeEntity(const Entity &entity)
{
    if (!m_sectionWritten) {
        write(0, "SECTION");
        write(2, m_section);
        m_sectionWritten = true;
    }
    write(0, entity.type);
    const bool lwpolyline = entity.type == "LWPOLYLINE";
    const bool spline = entity.type == "SPLINE";
    if (lwpolyline || spline) {
        int knots = 0, controls = 0, fits = 0;
        for (const DxfGroup &g : entity.groups) {
            knots += g.code == 40;
            controls += g.code == 10;
            fits += g.code == 11;
        }
        if (lwpolyline) {
            write(90, std::to_string(controls));
        } else {
            write(72, std::to_string(knots));
            write(73, std::to_string(controls));
            write(74, std::to_string(fits));
        }
    }
    for (const DxfGroup &g : entity.groups) {
        if (g.code == 90 || (spline && g.code >= 72 && g.code <= 74))
            continue;
        write(g.code, g.value);
    }
}
