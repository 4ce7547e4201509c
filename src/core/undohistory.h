#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class Document;
class QDataStream;
class QUndoCommand;
class QUndoStack;

// The undo history inside the project file: one QByteArray holding the compact
// JSON {"cmds": [...], "index": n}.  Commands with children carry them under
// "childs", to any depth.  Property values are QVariants streamed with the
// pinned stream version below and Base64-encoded.

// Qt 5.12's data-stream version: a history does not depend on the Qt build
// that wrote it.
constexpr int kUndoValueStreamVersion = 18;

void saveUndoStack(QUndoStack *stack, QDataStream &stream);
// The compact JSON text that saveUndoStack writes.
QByteArray undoStackText(QUndoStack *stack);
// True when a stored history text holds exactly what the stack holds: the
// text is JSON, and its steps, keys and index are those the stack would write.
bool undoHistoryMatches(const QByteArray &stored, QUndoStack *stack);

// Rebuilds the history written by saveUndoStack into an emptied stack, without
// running any command: the model keeps the values it holds (those saved with
// the history), and the commands above the saved index stand undone.  A JSON
// text that cannot be parsed is logged and drops the history; false then, or
// when the stream cannot give the text.
bool loadUndoStack(QUndoStack *stack, QDataStream &stream, Document *document);

// A new property command, or null when a key is missing, the object is not one
// of the document's five, a fixed object (document, materials, winding) has no
// such property, or a value cannot be decoded (each but the first is logged).
// A command for a script parameter the current script lacks is kept.
QUndoCommand *commandFromJson(const QJsonObject &json, Document *document, QUndoCommand *parent);

// "[empty]", or "[{key,value}, ...]" in key order.
QString undoValueText(const QVariantMap &map);

// Base64 of the QVariant's stream form at the pinned version.
QString encodeUndoValue(const QVariant &value);
// The reverse; false when the text is not Base64 or the bytes are not a
// value the studio writes (an unknown type, a type the studio does not store,
// a material of an unknown class, a number that is not finite, a count larger
// than the bytes that follow, cut short), or, with an expected type, a value
// that cannot become one.
bool decodeUndoValue(const QString &text, QVariant *value, int expectedType = QMetaType::UnknownType);
