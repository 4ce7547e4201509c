// The mesh settings editor: every control writes the document in one undo step
// (the boundary condition and its mode directly), the automatic size bound
// restores the manual one on undo, refreshes never echo into the history, the
// lock rules and the mesh statistics.
#include "core/document.h"
#include "core/undostack.h"
#include "editors/mesheditor.h"
#include "mesh/meshstatistics.h"
#include "mesh/motormeshbuilder.h"
#include "views/airgapmeshqualitycombobox.h"
#include "views/boundaryconditioncombobox.h"
#include "views/motorgeometryscene.h"
#include "views/numberedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSpinBox>

#include <QtTest>

#include <memory>

// Each test function, and each data row of it, runs between init() and cleanup() with a document,
// an editor and a set of control pointers of its own. The tests act on the controls as a user
// would and then read the document and its undo stack.
class TestMeshEditor : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Document> m_document;
    std::unique_ptr<MeshEditor> m_editor;

    // The editor's controls, by their names in the form.
    struct Controls
    {
        // findChild() goes by object name and type together and returns null when either does not
        // match. Renaming a control in the form or changing its class therefore shows up here as a
        // null pointer that the tests then use.
        explicit Controls(QWidget *editor)
            : checkBoxAutoSizeBound(editor->findChild<QCheckBox *>("checkBoxAutoSizeBound"))
            , editSizeBound(editor->findChild<NumberEdit *>("editSizeBound"))
            , spinBoxAirgapMeshSlices(editor->findChild<QSpinBox *>("spinBoxAirgapMeshSlices"))
            , comboBoxNumberLayersAirGap(editor->findChild<QComboBox *>("comboBoxNumberLayersAirGap"))
            , comboBoxAirgapMeshQuality(editor->findChild<AirgapMeshQualityComboBox *>("comboBoxAirgapMeshQuality"))
            , checkBoxRefineMeshInAirgap(editor->findChild<QCheckBox *>("checkBoxRefineMeshInAirgap"))
            , buttonAuto(editor->findChild<QCheckBox *>("buttonAuto"))
            , comboBoxBoundaryConditions(editor->findChild<BoundaryConditionComboBox *>("comboBoxBoundaryConditions"))
            , labelNumberVertices(editor->findChild<QLabel *>("labelNumberVertices"))
            , labelNumberEdges(editor->findChild<QLabel *>("labelNumberEdges"))
            , labelNumberTriangles(editor->findChild<QLabel *>("labelNumberTriangles"))
        {
        }
        QCheckBox *checkBoxAutoSizeBound;
        NumberEdit *editSizeBound;
        QSpinBox *spinBoxAirgapMeshSlices;
        QComboBox *comboBoxNumberLayersAirGap;
        AirgapMeshQualityComboBox *comboBoxAirgapMeshQuality;
        QCheckBox *checkBoxRefineMeshInAirgap;
        QCheckBox *buttonAuto;
        BoundaryConditionComboBox *comboBoxBoundaryConditions;
        QLabel *labelNumberVertices;
        QLabel *labelNumberEdges;
        QLabel *labelNumberTriangles;
    };
    // The pointers inside belong to the editor's widget tree and are valid only while m_editor
    // lives.
    std::unique_ptr<Controls> ui;

    // Counts the undone steps that can still be redone as well, so an undo does not lower it.
    int undoCount() const { return m_document->undoStack()->count(); }

private Q_SLOTS:
    void init()
    {
        m_document = std::make_unique<Document>();
        m_editor = std::make_unique<MeshEditor>(m_document.get());
        ui = std::make_unique<Controls>(m_editor.get());
        // Set while the document is not yet marked as loaded; markLoaded() then brings the editor
        // its first refresh, as firstRefreshComesWithTheLoad() shows.
        m_document->setStatorNumberSlots(12);
        m_document->setRotorNumberPolePairs(2);
        m_document->markLoaded();
        // Done last, so that nothing from the set-up stays in the history: the tests can compare
        // undoCount() with fixed numbers, and isModified() tells only of their own edits.
        m_document->undoStack()->clear();
        m_document->setModified(false);
    }
    void cleanup()
    {
        // The order matters: the control pointers refer into the editor, and the editor was given
        // the document, so the document goes last.
        ui.reset();
        m_editor.reset();
        m_document.reset();
    }

    void firstRefreshComesWithTheLoad()
    {
        // A document of its own, because init() has already marked the shared one as loaded.
        Document document;
        document.setAirgapNumberLayers(7);
        MeshEditor editor(&document);
        const Controls form(&editor);
        // The box still shows its starting 3 although the document holds 7: the editor does not
        // read the document before it is loaded.
        QCOMPARE(form.comboBoxNumberLayersAirGap->currentText(), QStringLiteral("3"));
        document.markLoaded();
        QCOMPARE(form.comboBoxNumberLayersAirGap->currentText(), QStringLiteral("7"));
        QCOMPARE(form.checkBoxAutoSizeBound->isChecked(), document.autoSizeBoundMesh());
        QCOMPARE(form.editSizeBound->value(), document.sizeBoundMesh());
        // The automatic size bound is on in a new document, so the manual field is locked until it
        // is switched off.
        QVERIFY(!form.editSizeBound->isEnabled());
        // Filling the controls must not look like edits, or opening a document would already put
        // steps in its history.
        QCOMPARE(document.undoStack()->count(), 0);
    }

    void oneEditOneStep_data()
    {
        QTest::addColumn<QString>("property");
        // The values a fresh document has, which oneEditOneStep() checks before it edits. Each
        // must differ from the value after the edit, or no step would be pushed.
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QVariant>("after");
        QTest::newRow("refinement") << "refineMeshInAirgap" << QVariant(true) << QVariant(false);
        QTest::newRow("layers") << "airgapNumberLayers" << QVariant(3) << QVariant(7);
        QTest::newRow("quality") << "airgapMeshQuality" << QVariant(1.5) << QVariant(2.0);
        QTest::newRow("slices") << "airgapMeshSlices" << QVariant(1) << QVariant(4);
        QTest::newRow("size bound") << "sizeBoundMesh" << QVariant(10.0) << QVariant(5.5);
        // Checks that the field keeps four decimals: rounding to fewer would store 0.38 and not
        // 0.3801.
        QTest::newRow("size bound, four decimals") << "sizeBoundMesh" << QVariant(10.0) << QVariant(0.3801);
    }
    void oneEditOneStep()
    {
        QFETCH(QString, property);
        QFETCH(QVariant, before);
        QFETCH(QVariant, after);
        const QByteArray name = property.toLatin1();
        if (property == QLatin1String("sizeBoundMesh")) {
            // The manual size can be typed only with the automatic bound off, so that is switched
            // off first. The history is then cleared, and the count of 1 below covers the typed
            // value alone.
            ui->checkBoxAutoSizeBound->click();
            QVERIFY(!m_document->autoSizeBoundMesh());
            QVERIFY(ui->editSizeBound->isEnabled());
            m_document->undoStack()->clear();
        }
        QCOMPARE(m_document->property(name), before);

        // The user's edit.
        if (property == QLatin1String("refineMeshInAirgap"))
            ui->checkBoxRefineMeshInAirgap->click();
        else if (property == QLatin1String("airgapNumberLayers"))
            ui->comboBoxNumberLayersAirGap->setCurrentIndex(ui->comboBoxNumberLayersAirGap->findText("7"));
        else if (property == QLatin1String("airgapMeshQuality"))
            ui->comboBoxAirgapMeshQuality->setCurrentValue(2.0);
        else if (property == QLatin1String("airgapMeshSlices"))
            ui->spinBoxAirgapMeshSlices->setValue(4);
        else {
            ui->editSizeBound->setFocus();
            // With the old text selected the typed digits replace it; otherwise they would be
            // added to it.
            ui->editSizeBound->selectAll();
            QTest::keyClicks(ui->editSizeBound, QString::number(after.toDouble()));
            // Return finishes the entry, so that the typed number reaches the document as one edit
            // and not one for each key.
            QTest::keyClick(ui->editSizeBound, Qt::Key_Return);
        }
        QCOMPARE(m_document->property(name), after);
        QCOMPARE(undoCount(), 1);
        // The step's text names the property, which ties the one step to the control that was
        // used.
        QVERIFY(m_document->undoStack()->undoText().contains(property));

        // Undo puts the value and the control back, without a new step.
        m_document->undo();
        QCOMPARE(m_document->property(name), before);
        QCOMPARE(undoCount(), 1);
        // The index is what reveals an echo. In a QUndoStack a push after an undo drops the undone
        // step, so a refresh that wrote back would leave the count at 1 but move the index from 0
        // to 1.
        QCOMPARE(m_document->undoStack()->index(), 0);
        if (property == QLatin1String("refineMeshInAirgap"))
            QCOMPARE(ui->checkBoxRefineMeshInAirgap->isChecked(), true);
        else if (property == QLatin1String("airgapNumberLayers"))
            QCOMPARE(ui->comboBoxNumberLayersAirGap->currentText(), QStringLiteral("3"));
        else if (property == QLatin1String("airgapMeshQuality"))
            QCOMPARE(ui->comboBoxAirgapMeshQuality->currentData().toDouble(), 1.5);
        else if (property == QLatin1String("airgapMeshSlices"))
            QCOMPARE(ui->spinBoxAirgapMeshSlices->value(), 1);
        else
            QCOMPARE(ui->editSizeBound->value(), 10.0);
    }

    void automaticSizeBoundUndo()
    {
        // A manual size first.
        ui->checkBoxAutoSizeBound->click();
        // Pushed through the document and not typed, so this also gives the 7.0 that the undo
        // below has to bring back.
        m_document->pushSetProperty(QStringLiteral("sizeBoundMesh"), 7.0);
        QCOMPARE(m_document->sizeBoundMesh(), 7.0);
        const int steps = undoCount();

        ui->checkBoxAutoSizeBound->click();
        QVERIFY(m_document->autoSizeBoundMesh());
        QCOMPARE(m_document->sizeBoundMesh(), 0.1 * 300);
        // Switching to automatic changes both the flag and the size, from 7 to 0.1 * 300 = 30, yet
        // must be a single step, so that one undo takes both back.
        QCOMPARE(undoCount(), steps + 1);
        QCOMPARE(m_document->undoStack()->undoText(), QStringLiteral("Set motor.autoSizeBoundMesh to 'true'"));
        QVERIFY(!ui->editSizeBound->isEnabled());

        m_document->undo();
        QVERIFY(!m_document->autoSizeBoundMesh());
        // Undoing the flag alone would leave the computed 30 behind; the step also has to remember
        // the manual size.
        QCOMPARE(m_document->sizeBoundMesh(), 7.0);
        QVERIFY(!ui->checkBoxAutoSizeBound->isChecked());
        QCOMPARE(ui->editSizeBound->value(), 7.0);
        QVERIFY(ui->editSizeBound->isEnabled());

        // Nothing is pushed when the state is already the document's.
        m_document->redo();
        const int after = undoCount();
        // Sends the signal with the state the document already has. A click could not do this,
        // since it would flip the box first.
        QMetaObject::invokeMethod(ui->checkBoxAutoSizeBound, "toggled", Q_ARG(bool, true));
        QCOMPARE(undoCount(), after);
    }

    void sameValuePushesNothing()
    {
        // Both are the values a fresh document has, so there is nothing to write and no step may
        // appear.
        ui->spinBoxAirgapMeshSlices->setValue(1);
        ui->comboBoxAirgapMeshQuality->setCurrentValue(1.5);
        QCOMPARE(undoCount(), 0);
    }

    void boundaryConditionWithoutUndo()
    {
        m_document->generateMotorGeometry();
        QCOMPARE(m_document->boundaryConditionMode(), Document::Automatic);
        QVERIFY(ui->buttonAuto->isChecked());
        QVERIFY(!ui->comboBoxBoundaryConditions->isEnabled());

        ui->buttonAuto->click();
        QCOMPARE(m_document->boundaryConditionMode(), Document::Manual);
        // The change goes to the document directly: it marks the document as modified but leaves
        // no step, so undo does not take it back.
        QVERIFY(m_document->isModified());
        QCOMPARE(undoCount(), 0);
        QVERIFY(ui->comboBoxBoundaryConditions->isEnabled());

        // Looked up by its data, so the test depends neither on the entry's text nor on its place
        // in the list. findData() returns -1 if it is not offered.
        const int none = ui->comboBoxBoundaryConditions->findData(QVariant::fromValue(Document::None));
        QVERIFY(none >= 0);
        ui->comboBoxBoundaryConditions->setCurrentIndex(none);
        QCOMPARE(m_document->boundaryCondition(), Document::None);
        // Without a boundary condition that repeats a part of the motor, the model covers the
        // whole motor, hence a periodicity of 1.
        QCOMPARE(m_document->periodicity(), 1);
        QCOMPARE(undoCount(), 0);
    }

    void onePolePairOffersNone()
    {
        m_document->setRotorNumberPolePairs(1);
        m_document->generateMotorGeometry();
        // With a single pole pair no other condition is offered, and the one entry left is also
        // the current one.
        QCOMPARE(ui->comboBoxBoundaryConditions->count(), 1);
        QCOMPARE(ui->comboBoxBoundaryConditions->currentData().value<Document::BoundaryCondition>(), Document::None);
    }

    void lockedPanel_data()
    {
        // 0 locks the panel by the read-only flag and 1 by simulation data; both must disable the
        // same controls.
        QTest::addColumn<int>("reason");
        QTest::newRow("read-only") << 0;
        QTest::newRow("simulation data") << 1;
    }
    void lockedPanel()
    {
        QFETCH(int, reason);
        if (reason == 0) {
            m_document->setReadonly(true);
        } else {
            // Simulation data arrive through the batch reader of the document.
            const QString path = QDir::temp().filePath(QStringLiteral("kx_mesheditor_data.mat"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("MATLAB 5.0 MAT-file");
            // Closed before the document reads it, so that the buffered text is really in the
            // file.
            file.close();
            QVERIFY(m_document->exchangeFileToDataMA(path));
            // The file may go at once: hasSimulationData() still holds afterwards, so the document
            // does not need it on disk.
            QFile::remove(path);
            QVERIFY(m_document->hasSimulationData());
        }
        QVERIFY(m_document->undoStack()->count() == 0);
        // The casts give the list one common type, which the loop needs to deduce its range from
        // controls of different classes. The object name in the message tells which control was
        // still enabled.
        for (QWidget *w : {static_cast<QWidget *>(ui->checkBoxAutoSizeBound), static_cast<QWidget *>(ui->editSizeBound),
                           static_cast<QWidget *>(ui->comboBoxNumberLayersAirGap),
                           static_cast<QWidget *>(ui->comboBoxAirgapMeshQuality),
                           static_cast<QWidget *>(ui->checkBoxRefineMeshInAirgap),
                           static_cast<QWidget *>(ui->spinBoxAirgapMeshSlices), static_cast<QWidget *>(ui->buttonAuto),
                           static_cast<QWidget *>(ui->comboBoxBoundaryConditions)})
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    }

    void statistics()
    {
        // Without a mesh the labels show 0 and are not left blank.
        QCOMPARE(ui->labelNumberVertices->text(), QStringLiteral("0"));
        QCOMPARE(ui->labelNumberEdges->text(), QStringLiteral("0"));
        QCOMPARE(ui->labelNumberTriangles->text(), QStringLiteral("0"));
        m_document->setStatorScript(QStringLiteral("parallel_slot.js"));
        m_document->setRotorScript(QStringLiteral("interior_v.js"));
        MotorGeometryScene motor(m_document.get());
        m_document->generateMotorGeometry();
        MotorMeshBuilder(m_document.get()).build();
        // Sent by hand, because the test calls the builder directly; the signal is what makes the
        // editor read the new mesh.
        Q_EMIT m_document->meshChanged();
        const MeshStatistics s = meshStatistics(m_document->cdt());
        // Guards against an empty mesh, for which labels still at 0 would match and the
        // comparisons below would prove nothing.
        QVERIFY(s.triangles > 100);
        QCOMPARE(ui->labelNumberVertices->text(), QString::number(s.vertices));
        QCOMPARE(ui->labelNumberEdges->text(), QString::number(s.edges));
        QCOMPARE(ui->labelNumberTriangles->text(), QString::number(s.triangles));
        // Euler: the triangulation of a simply connected point set.
        QVERIFY(s.vertices - s.edges + s.triangles >= 0);
    }

    void wheelDoesNotEdit()
    {
        // An angle delta of 120 is one usual notch of a wheel turned upwards, enough to change a
        // plain combo box or spin box by one entry or step.
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent() delivers at once, so an edit caused by the wheel would already be in the
        // history when it is counted.
        QApplication::sendEvent(ui->comboBoxNumberLayersAirGap, &wheel);
        QApplication::sendEvent(ui->spinBoxAirgapMeshSlices, &wheel);
        QCOMPARE(undoCount(), 0);
    }
};

QTEST_MAIN(TestMeshEditor)
#include "tst_mesheditor.moc"
