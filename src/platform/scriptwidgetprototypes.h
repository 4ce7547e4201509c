#pragma once

#include <QObject>
#include <QScriptable>
#include <QScriptValue>
#include <QStringList>
#include <QVariant>

// Prototype objects of the "qt.widgets" binding: the methods of the widget and
// layout classes that are neither slots nor properties, called on the script
// wrapper of a native object (thisObject()).

class ScriptWidgetPrototype : public QObject, protected QScriptable
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void setLayout(const QScriptValue &layout);
    Q_INVOKABLE QScriptValue layout() const;
    Q_INVOKABLE void setFixedWidth(int width);
    Q_INVOKABLE void setMinimumWidth(int width);
    Q_INVOKABLE QScriptValue findChild(const QString &name) const;
    Q_INVOKABLE QString toString() const;
};

class ScriptSpinBoxPrototype : public QObject, protected QScriptable
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void setRange(double minimum, double maximum);
    Q_INVOKABLE void setSuffix(const QString &suffix);
    Q_INVOKABLE void setDecimals(int decimals);
    Q_INVOKABLE void setSingleStep(double step);
};

class ScriptComboBoxPrototype : public QObject, protected QScriptable
{
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE void addItem(const QString &text, const QVariant &data = QVariant());
    Q_INVOKABLE void addItems(const QStringList &texts);
    Q_INVOKABLE QString itemText(int index) const;
    Q_INVOKABLE QVariant itemData(int index) const;
    Q_INVOKABLE QVariant currentData() const;
    Q_INVOKABLE int findText(const QString &text) const;
    Q_INVOKABLE int findData(const QVariant &data) const;
};

class ScriptLayoutPrototype : public QObject, protected QScriptable
{
    Q_OBJECT
public:
    using QObject::QObject;
    // Box layouts: (widget[, stretch]); grid layouts: (widget, row, column
    // [, rowSpan, columnSpan][, alignment]).
    Q_INVOKABLE void addWidget(const QScriptValue &widget, int a = 0, int b = 0, int c = -1, int d = -1, int e = 0);
    Q_INVOKABLE void addLayout(const QScriptValue &layout, int a = 0, int b = 0, int c = -1, int d = -1);
    Q_INVOKABLE void addStretch(int stretch = 0);
    Q_INVOKABLE void addSpacing(int size);
    // Form layouts: (label text or widget, field widget or layout) or (widget).
    Q_INVOKABLE void addRow(const QScriptValue &label, const QScriptValue &field = QScriptValue());
    Q_INVOKABLE void setColumnStretch(int column, int stretch);
    Q_INVOKABLE void setRowStretch(int row, int stretch);
    Q_INVOKABLE void setContentsMargins(int left, int top, int right, int bottom);
};
