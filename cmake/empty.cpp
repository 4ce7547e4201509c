// Translation unit of a library that has no sources yet.
