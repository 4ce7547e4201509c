#pragma once

// How the air gap is meshed, as a project stores it: the number of layers
// (odd, 3 to 9; the middle one is the sliding band), the quality that scales
// the chords of the layer rings (1 to 2), whether the layers next to the band
// are refined, and the number of slices the air gap is cut into (at least 1).
struct AirGapSettings
{
    int numberLayers = 3;
    double meshQuality = 1.5;
    bool refine = true;
    int meshSlices = 1;
};

inline bool operator==(const AirGapSettings &a, const AirGapSettings &b)
{
    return a.numberLayers == b.numberLayers && a.meshQuality == b.meshQuality && a.refine == b.refine
        && a.meshSlices == b.meshSlices;
}

inline bool operator!=(const AirGapSettings &a, const AirGapSettings &b)
{
    return !(a == b);
}
