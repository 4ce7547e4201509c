#pragma once

#include <QImage>

class Document;

// The preview picture of a document's motor cross-section.
QImage renderMotorImage(Document *document);
