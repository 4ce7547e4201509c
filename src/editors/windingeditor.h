#pragma once

#include "winding/winding.h"

#include <QPointer>
#include <QWidget>

class Document;
class NumberEdit;

namespace Ui {
class WindingEditor;
}

// The winding panel of a document window: the slot and pole counts, the wire,
// the layers, connection, paths, turns and strands, the fill factors, the coil
// span, the coil layout with its table and file, and the end-winding and
// resistance values of the document's winding, with the values the winding
// derives (winding factor, LCM and GCD of slots and poles) and its warnings.
// Every edit is one undoable step of the document; every model change is shown
// back with the widget's own signals blocked.
class WindingEditor : public QWidget
{
    Q_OBJECT
public:
    WindingEditor(Document *document, QWidget *parent = nullptr);
    ~WindingEditor() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Asks for a layout-coils file and loads it.
    void openLayoutCoilsFile();
    // Reads a layout-coils file, checks it against the stator and puts it into
    // the winding as one undoable step; false (with the reason shown) when the
    // file cannot be read or does not fit.
    bool loadLayoutCoils(const QString &fileName);

    Document *document() const { return m_document; }
    // Shows the document as a load of it and the generation of its motor do.
    void showDocument();

private:
    void connectEdits();
    void connectModel();
    void updateFromDocument();
    void updateWidgets();
    void updateErrorMarks();
    void updateWindingFactor();
    void updateModeLayoutCoils(Winding::ModeLayoutCoils mode);
    void updateNumberTurns();
    void changeModeLayoutCoils(Winding::ModeLayoutCoils mode);
    void showHarmonicFactors();

    // The refreshes of the fields that show model values.
    void showFillFactor(NumberEdit *edit, double value, bool needsStatorWinding = true);
    void showCalculatedValues();
    void showWireDiameter();
    void showEndAxialOverhang();
    void showQuantity(NumberEdit *edit, Winding::Quantity quantity, double value);
    void updateAutoChecks();

    void pushWinding(const char *name, const QVariant &value);
    void pushDocument(const char *name, const QVariant &value);

    bool isEditable() const;
    bool isManyLayerFileLayout() const;
    bool isUnbalancedByHand() const;
    bool hasStatorWinding() const;

    Ui::WindingEditor *ui;
    // The document window may let the document go before its panel.
    QPointer<Document> m_document;
    QPointer<Winding> m_winding;
};
