#pragma once

// The mutation the DXF targets share: their inputs are a byte of choices
// followed by a drawing.  Random byte changes seldom build what makes a small
// drawing expand: insertion arrays of many copies, blocks inserting blocks.
// One mutation in three is therefore made on the insertions of an ASCII
// drawing; the others are libFuzzer's own.  A target hands its
// LLVMFuzzerCustomMutator to mutateDrawing().

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// libFuzzer's own mutation, for whatever the custom one leaves alone.
extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace DxfMutation {


inline std::string trimmed(const std::string &text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

template <typename Random>
const char *pick(Random &random, const std::vector<const char *> &values)
{
    return values[random() % values.size()];
}

// Gives one group of an INSERT of an ASCII drawing that shapes how far it
// expands (block name, column and row counts, spacings, scales) a telling
// value, or names another block of the drawing there, or turns an insertion
// into an array.  0 when the drawing has no insertion or the result would
// not fit.
template <typename Random>
size_t mutateInsert(uint8_t *data, size_t size, size_t maxSize, Random &random)
{
    std::vector<std::string> lines;
    const char *text = reinterpret_cast<const char *>(data + 1);
    const char *end = text + (size - 1);
    for (const char *p = text; p < end;) {
        const char *stop = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        lines.emplace_back(p, stop ? stop : end);
        p = stop ? stop + 1 : end;
    }
    std::vector<size_t> inserts;  // the line of an INSERT's type
    std::vector<size_t> groups;   // the value lines of its telling groups
    std::vector<std::string> blocks;
    std::string entity;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string code = trimmed(lines[i]), value = trimmed(lines[i + 1]);
        if (code == "0") {
            entity = value;
            if (entity == "INSERT")
                inserts.push_back(i + 1);
            continue;
        }
        if (entity == "BLOCK" && code == "2")
            blocks.push_back(value);
        if (entity == "INSERT"
            && (code == "2" || code == "41" || code == "42" || code == "44" || code == "45" || code == "70"
                || code == "71"))
            groups.push_back(i + 1);
    }
    if (inserts.empty())
        return 0;
    if (groups.empty() || random() % 4 == 0) {
        // An array of copies where there was one.
        const size_t at = inserts[random() % inserts.size()] + 1;
        const std::vector<std::string> array{"70", pick(random, {"2", "100", "10000"}), "71",
                                             pick(random, {"1", "100", "10000"}), "44", pick(random, {"0", "2"}),
                                             "45", pick(random, {"0", "2"})};
        lines.insert(lines.begin() + std::ptrdiff_t(std::min(at, lines.size())), array.begin(), array.end());
    } else {
        const size_t at = groups[random() % groups.size()];
        const std::string code = trimmed(lines[at - 1]);
        if (code == "2")
            lines[at] = blocks.empty() ? std::string("E0") : blocks[random() % blocks.size()];
        else if (code == "70" || code == "71")
            lines[at] = pick(random, {"0", "1", "2", "100", "10000", "10001", "32767", "-1"});
        else if (code == "44" || code == "45")
            lines[at] = pick(random, {"0", "1e-9", "2", "-2", "1e300", "nan"});
        else
            lines[at] = pick(random, {"0", "1", "-1", "1e6", "1e-12"});
    }
    std::string result(1, char(data[0]));
    for (const std::string &line : lines)
        result += line + '\n';
    if (result.size() > maxSize)
        return 0;
    std::memcpy(data, result.data(), result.size());
    return result.size();
}


inline size_t mutateDrawing(uint8_t *data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    if (size > 1 && random() % 3 == 0) {
        const size_t mutated = mutateInsert(data, size, maxSize, random);
        if (mutated > 0)
            return mutated;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

} // namespace DxfMutation
