#include "exchange/dxfgroup.h"

#include <charconv>

DxfValueKind dxfValueKind(int code)
{
    auto in = [code](int low, int high) { return code >= low && code <= high; };
    if (in(310, 319) || code == 1004)
        return DxfValueKind::Binary;
    if (in(290, 299))
        return DxfValueKind::Boolean;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070))
        return DxfValueKind::Int16;
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071)
        return DxfValueKind::Int32;
    if (in(160, 169))
        return DxfValueKind::Int64;
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059))
        return DxfValueKind::Double;
    return DxfValueKind::Text;
}

std::string dxfNumberText(double value)
{
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}
