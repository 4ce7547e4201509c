// Renders the user manual from its Markdown source into a PDF file:
//   kx_manualpdf <manual.md> <manual.pdf> [picture folder]
// Pictures named in the Markdown are found relative to the picture folder (the
// source's folder when none is given) and fitted to the width of the page.
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>

namespace {

constexpr double kMarginMm = 20.0;

int fail(const QString &text)
{
    std::fprintf(stderr, "kx_manualpdf: %s\n", qPrintable(text));
    return 1;
}

// Every picture at most as wide as the text, in proportion; returns the names
// of pictures that cannot be read.
QStringList fitImages(QTextDocument &document, const QString &folder, double textWidth)
{
    QStringList missing;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (!format.isValid())
                continue;
            const QString path = QFileInfo(folder + QLatin1Char('/') + format.name()).absoluteFilePath();
            const QImage image(path);
            if (image.isNull()) {
                missing << format.name();
                continue;
            }
            // The pictures are screenshots: one pixel is one point at most.
            const double width = qMin<double>(image.width() * 0.75, textWidth);
            format.setName(path);
            format.setWidth(width);
            format.setHeight(width * image.height() / image.width());
            document.addResource(QTextDocument::ImageResource, QUrl(path), image);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
    return missing;
}

// Code (command lines, file formats, script statements) in the monospaced
// face whatever the platform names its fixed font.
void useMonospaceForCode(QTextDocument &document)
{
    const QString fixedFamily = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const bool codeBlock = block.blockFormat().nonBreakableLines();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat())
                continue;
            const bool code = codeBlock || format.fontFixedPitch()
                || format.fontFamily() == fixedFamily;
            if (!code)
                continue;
            format.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
            format.setFontFixedPitch(true);
            format.setFontPointSize(9);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

// Tables with one ruled grid and room around the text; the header row is
// repeated on every page a table runs onto, so that no header stands alone at
// the foot of a page and every column keeps its heading.
void formatTables(QTextDocument &document)
{
    QList<QTextTable *> tables;
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    for (QTextFrame *frame : frames)
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    for (QTextTable *table : tables) {
        QTextTableFormat format = table->format();
        format.setHeaderRowCount(table->rows() > 1 ? 1 : 0);
        format.setBorderCollapse(true);
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderBrush(QColor(Qt::darkGray));
        format.setCellSpacing(0);
        format.setCellPadding(3);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table->setFormat(format);
        // Header cells start at the left like the cells below them.
        for (int column = 0; column < table->columns(); ++column) {
            QTextCursor cursor = table->cellAt(0, column).firstCursorPosition();
            QTextBlockFormat block = cursor.blockFormat();
            block.setAlignment(Qt::AlignLeft);
            cursor.setBlockFormat(block);
        }
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3 && args.size() != 4)
        return fail(QStringLiteral("usage: kx_manualpdf <manual.md> <manual.pdf> [picture folder]"));

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot read %1: %2").arg(args.at(1), source.errorString()));
    const QString markdown = QString::fromUtf8(source.readAll());
    const QString folder = args.size() == 4 ? QFileInfo(args.at(3)).absoluteFilePath() : QFileInfo(args.at(1)).absolutePath();

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    useMonospaceForCode(document);
    formatTables(document);

    // QTextDocument::print lays the text out with margins of its own (2 cm)
    // on the whole A4 page; the pictures fit the width between them.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    const double textWidth = layout.fullRect(QPageLayout::Point).width() - 2 * kMarginMm * 72.0 / 25.4;
    const QStringList missing = fitImages(document, folder, textWidth);
    if (!missing.isEmpty())
        return fail(QStringLiteral("pictures not found: %1").arg(missing.join(QStringLiteral(", "))));

    // Written through a save file, so a failed run leaves the last manual in
    // place.
    const QString target = args.at(2);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1").arg(target));
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Kestrix Design Studio - User Manual"));
        writer.setCreator(QStringLiteral("Kestrix Design Studio"));
        document.print(&writer);
    }
    if (!file.commit())
        return fail(QStringLiteral("cannot write %1").arg(target));
    return 0;
}
