// Parameter forms of the bundled scripts, built with the "qt.widgets"
// bindings.  Every editor's object name is the name of the parameter it
// edits, so the script editor binds it to that parameter through the
// widget's USER property (value, currentText or checked).
//
// A form description is a list of {name, label, unit, min, max, decimals,
// step, choices, integer, tip}; choices makes a combo box, integer a spin box.

function buildParameterForm(widget, object, specs) {
    var layout = new QGridLayout(widget);
    var editors = {};
    for (var i = 0; i < specs.length; ++i) {
        var spec = specs[i];
        var label = new QLabel(spec.label);
        label.toolTip = spec.tip || "";
        layout.addWidget(label, i, 0);
        var editor;
        if (spec.choices) {
            editor = new QComboBox();
            editor.addItems(spec.choices);
            var index = editor.findText(String(object[spec.name]));
            editor.currentIndex = index >= 0 ? index : 0;
        } else if (spec.integer) {
            editor = new QSpinBox();
            editor.setRange(spec.min, spec.max);
            editor.value = object[spec.name];
        } else {
            editor = new QDoubleSpinBox();
            editor.setDecimals(spec.decimals === undefined ? 2 : spec.decimals);
            editor.setRange(spec.min, spec.max);
            editor.setSingleStep(spec.step || 0.1);
            editor.value = object[spec.name];
        }
        // Degrees as the studio writes angles elsewhere: 30°, 12.5 mm.
        if (spec.unit)
            editor.setSuffix((spec.unit === "\u00b0" ? "" : " ") + spec.unit);
        editor.objectName = spec.name;
        editor.toolTip = spec.tip || "";
        layout.addWidget(editor, i, 1);
        editors[spec.name] = editor;
    }
    layout.setRowStretch(specs.length, 1);
    layout.setColumnStretch(1, 1);
    return editors;
}
