#pragma once

#include <QIcon>
#include <QString>

// The icon of a picture file of the script catalogue.  One icon per file for
// the whole program, which reads and decodes the picture only when it is
// first drawn (a menu entry opened, the chooser's button painted): building
// the editors of a document costs no picture at all.
QIcon catalogueIcon(const QString &path);
