function halfSlotSector() {}
