#include "core/undohistory.h"

#include "base/checkedvariant.h"
#include "core/commandsetpropertyobject.h"
#include "core/document.h"
#include "core/undocommand.h"
#include "materials/materials.h"
#include "scripting/scriptobject.h"
#include "winding/winding.h"

#include <QDataStream>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <QUndoStack>
#include <QVector>

#include <algorithm>

namespace {

const QString kType = QStringLiteral("type");
const QString kText = QStringLiteral("text");
const QString kChilds = QStringLiteral("childs");
const QString kCmds = QStringLiteral("cmds");
const QString kIndex = QStringLiteral("index");

// The JSON of a command and of its children to any depth, built without
// recursion: a history's depth comes from its file.  Commands outside the
// UndoCommand family are skipped with their children.
bool commandToJson(const QUndoCommand *command, QJsonObject *json)
{
    struct Frame
    {
        const QUndoCommand *command;
        QJsonObject json;
        QJsonArray children;
        int next = 0;
    };
    const auto *root = dynamic_cast<const UndoCommand *>(command);
    if (!root)
        return false;
    QVector<Frame> frames;
    frames.append(Frame{command, root->toJson(), QJsonArray(), 0});
    while (true) {
        Frame &top = frames.last();
        if (top.next < top.command->childCount()) {
            const QUndoCommand *child = top.command->child(top.next++);
            if (const auto *undoChild = dynamic_cast<const UndoCommand *>(child))
                frames.append(Frame{child, undoChild->toJson(), QJsonArray(), 0});
            continue;
        }
        QJsonObject done = top.json;
        if (!top.children.isEmpty())
            done.insert(kChilds, top.children);
        frames.removeLast();
        if (frames.isEmpty()) {
            *json = done;
            return true;
        }
        frames.last().children.append(done);
    }
}

QObject *findTarget(Document *document, const QString &name)
{
    if (!document)
        return nullptr;
    const QList<QObject *> candidates = {document, document->materials(), document->winding(),
                                         document->statorScriptObject(), document->rotorScriptObject()};
    for (QObject *object : candidates) {
        if (object && object->objectName() == name)
            return object;
    }
    return nullptr;
}

// One command of the history, without its children.
QUndoCommand *buildOne(const QJsonObject &json, Document *document, QUndoCommand *parent)
{
    if (!json.contains(kType))
        return nullptr;
    const QString type = json.value(kType).toString();
    if (type == QLatin1String("UndoCommand")) {
        if (!json.contains(kText))
            return nullptr;
        return new UndoCommand(json.value(kText).toString(), parent);
    }
    if (type == QLatin1String("CommandSetPropertyObject"))
        return commandFromJson(json, document, parent);
    qCritical() << "UndoStack: unknown type undo command";
    return nullptr;
}

// One command with its children to any depth, attached to the parent when
// there is one.  Built without recursion: the depth comes from the file.
QUndoCommand *buildCommand(const QJsonObject &json, Document *document, QUndoCommand *parent)
{
    QUndoCommand *root = buildOne(json, document, parent);
    if (!root)
        return nullptr;
    struct Pending
    {
        QJsonArray children;
        QUndoCommand *parent;
    };
    QVector<Pending> pending{{json.value(kChilds).toArray(), root}};
    while (!pending.isEmpty()) {
        const Pending item = pending.takeLast();
        for (const QJsonValue &child : item.children) {
            const QJsonObject childJson = child.toObject();
            if (QUndoCommand *command = buildOne(childJson, document, item.parent)) {
                if (childJson.contains(kChilds))
                    pending.append(Pending{childJson.value(kChilds).toArray(), command});
            }
        }
    }
    return root;
}

} // namespace

QString encodeUndoValue(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(kUndoValueStreamVersion);
    stream << value;
    return QString::fromLatin1(bytes.toBase64());
}

bool decodeUndoValue(const QString &text, QVariant *value, int expectedType)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    QDataStream stream(decoded.decoded);
    stream.setVersion(kUndoValueStreamVersion);
    // Only the values the studio writes, read with their bounds checked; a
    // value holding a number that is not finite is refused as well.
    QVariant read;
    if (CheckedVariant::read(stream, read, true) != CheckedVariant::Result::Ok || !read.isValid())
        return false;
    if (expectedType != QMetaType::UnknownType && read.userType() != expectedType && !read.canConvert(expectedType))
        return false;
    if (value)
        *value = read;
    return true;
}

QString undoValueText(const QVariantMap &map)
{
    if (map.isEmpty())
        return QStringLiteral("[empty]");
    QStringList entries;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        entries << QStringLiteral("{%1,%2}").arg(it.key(), it.value().toString());
    return QStringLiteral("[%1]").arg(entries.join(QStringLiteral(", ")));
}

void saveUndoStack(QUndoStack *stack, QDataStream &stream)
{
    stream << undoStackText(stack);
}

bool undoHistoryMatches(const QByteArray &stored, QUndoStack *stack)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(stored, &error);
    return error.error == QJsonParseError::NoError && json == QJsonDocument::fromJson(undoStackText(stack));
}

QByteArray undoStackText(QUndoStack *stack)
{
    QJsonArray commands;
    int index = 0; // the saved commands that are done
    if (stack) {
        for (int i = 0; i < stack->count(); ++i) {
            QJsonObject json;
            if (!commandToJson(stack->command(i), &json))
                continue;
            commands.append(json);
            if (i < stack->index())
                ++index;
        }
    }
    QJsonObject root;
    root.insert(kCmds, commands);
    root.insert(kIndex, index);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool loadUndoStack(QUndoStack *stack, QDataStream &stream, Document *document)
{
    QByteArray text;
    stream >> text;
    if (stream.status() != QDataStream::Ok) {
        qCritical() << "UndoStack: the undo history cannot be read from the stream";
        return false;
    }
    if (!stack)
        return false;

    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) {
        qCritical().noquote() << error.errorString();
        return false;
    }
    const QJsonObject root = json.object();
    if (!root.contains(kCmds) || !root.contains(kIndex))
        return true;

    stack->clear();
    // The model already holds the values saved with the history: the commands
    // are only rebuilt, not run.
    UndoCommand::ReplayGuard silence;
    const int savedIndex = root.value(kIndex).toInt();
    const QJsonArray commands = root.value(kCmds).toArray();
    int pushed = 0;
    int pushedDone = 0; // pushed commands that were done when the history was saved
    for (int i = 0; i < commands.size(); ++i) {
        QUndoCommand *command = buildCommand(commands.at(i).toObject(), document, nullptr);
        if (!command)
            continue;
        stack->push(command);
        ++pushed;
        if (i < savedIndex)
            ++pushedDone;
    }
    // Dropped commands do not count toward the index, and neither do the
    // oldest ones that fell off the undo limit.
    const int overflow = pushed - stack->count();
    stack->setIndex(std::max(0, pushedDone - overflow));
    return true;
}

QUndoCommand *commandFromJson(const QJsonObject &json, Document *document, QUndoCommand *parent)
{
    static const QString keys[] = {QStringLiteral("object"), QStringLiteral("nameProp"),
                                   QStringLiteral("newValue"), QStringLiteral("prevValue")};
    for (const QString &key : keys) {
        if (!json.contains(key))
            return nullptr;
    }

    const QString objectName = json.value(keys[0]).toString();
    QObject *target = findTarget(document, objectName);
    if (!target) {
        qCritical() << "UndoStack: unknown object with name" << objectName;
        return nullptr;
    }

    const QByteArray name = json.value(keys[1]).toString().toLocal8Bit();
    // A script's parameters come and go with the script: a command for one the
    // current script lacks is kept (it changes nothing while the parameter is
    // missing) and written back as it was read.  The fixed objects' properties
    // do not come and go: a name they lack is not theirs.
    const bool scriptObject = qobject_cast<ScriptObject *>(target) != nullptr;
    int expectedType = QMetaType::UnknownType;
    const int index = target->metaObject()->indexOfProperty(name.constData());
    if (index >= 0)
        expectedType = target->metaObject()->property(index).userType();
    else if (!scriptObject && !CommandSetPropertyObject::hasProperty(target, name)) {
        qCritical() << "UndoStack: object" << objectName << "has no property" << name << ", command dropped";
        return nullptr;
    }

    const QString newText = json.value(keys[2]).toString();
    const QString previousText = json.value(keys[3]).toString();
    QVariant newValue;
    QVariant previousValue;
    if (!decodeUndoValue(newText, &newValue, expectedType)
        || !decodeUndoValue(previousText, &previousValue, expectedType)) {
        qCritical() << "UndoStack: a value of" << QStringLiteral("%1.%2").arg(objectName, QString::fromLocal8Bit(name))
                    << "cannot be decoded, command dropped";
        return nullptr;
    }
    auto *command = new CommandSetPropertyObject(target, name, newValue, previousValue, parent);
    command->keepStoredValueTexts(newText, previousText);
    command->setRole(json.value(QStringLiteral("role")).toString());
    return command;
}
