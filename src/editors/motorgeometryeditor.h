#pragma once

#include <QPointer>
#include <QWidget>

class Document;
class NumberEdit;

namespace Ui {
class MotorGeometryEditor;
}

// The panel of the machine's main dimensions: machine type, stator slots and
// diameters, winding layers and their orientation, rotor pole pairs, air gap
// and diameters, lamination stack length, skews and magnet segments, the two
// geometry source choosers, the stator and rotor script panels and the buttons
// that open the stator and rotor pages.  It never writes the model directly:
// every edit goes to the document's undo stack, and every change of the model
// (an edit, undo, redo, the console, loading) is written back into its widget
// with that widget's signals blocked.
class MotorGeometryEditor : public QWidget
{
    Q_OBJECT
public:
    explicit MotorGeometryEditor(Document *document, QWidget *parent = nullptr);
    ~MotorGeometryEditor() override;

    Document *document() const { return m_document; }

    // Swallows wheel events of the panel's combo boxes and spin boxes, so that
    // scrolling the panel never changes a value.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Fills every field from the model.
    void updateFromDocument();
    // What is enabled and shown in the document's state and mode.
    void updateState();
    // Marks the fields that the geometry errors concern.
    void updateErrorMarks();

    // The stator and rotor buttons: open the side's page, or go back to the motor.
    void setStatorEditMode(bool checked);
    void setRotorEditMode(bool checked);
    void updateStatorButtons();
    void updateRotorButtons();
    void fillMachineTypes();

    // Edits that change several values, each one undo step.
    void setMachineType(int index);
    void setStatorScript(const QString &source);
    void setRotorScript(const QString &source);
    void setAirgap(double gap);
    // Runs the import of a drawing for a side, asking first when the file's
    // name speaks of the other side.
    void importStatorDxf(const QString &fileName);
    void importRotorDxf(const QString &fileName);

private:
    void connectWidgets();
    void connectDocument();
    void installWheelFilter();
    void restoreScrollPosition();
    void hideStatorEditHint();
    void hideRotorEditHint();
    // The one undo step of a change of a side's source.
    void pushScriptChange(bool stator, const QString &source);
    // Tells why a typed value is not taken and shows the model's value again.
    void refuseValue(NumberEdit *edit, double current, const QString &reason);
    void importDxf(bool stator, const QString &fileName);

    Ui::MotorGeometryEditor *ui;
    QPointer<Document> m_document;
    int m_scrollPosition = 0;
};
