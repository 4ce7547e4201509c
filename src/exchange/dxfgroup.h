#pragma once

#include <string>

// One group of a DXF file: its group code and its value, numbers written out as
// text the way an ASCII DXF file holds them.
struct DxfGroup
{
    int code = 0;
    std::string value;
};

// How a group code stores its value in a binary DXF file (and which values of
// an ASCII file must read as numbers).
enum class DxfValueKind { Text, Double, Int16, Int32, Int64, Boolean, Binary };

DxfValueKind dxfValueKind(int code);

// A number as an ASCII DXF file writes it: '.' as the decimal point whatever
// the locale, as few digits as give the same double back.
std::string dxfNumberText(double value);

// The largest group code a DXF file uses.
constexpr int kDxfMaxGroupCode = 1071;
