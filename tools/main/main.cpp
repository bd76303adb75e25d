// tessival-db: creates the program's database file, fills a demonstration or a
// generated catalogue, imports tables from CSV or .xlsx, and exports them as CSV.
#include "data/DatabaseError.h"
#include "data/Schema.h"
#include "tools/DbTool.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

namespace {

// The usage and command list that opens the help text. The option descriptions after it come from
// the parser, so this text only names the options and defines none of them.
const char commands[]
    = "Usage: tessival-db COMMAND FILE ... [OPTIONS]\n"
      "\n"
      "Commands:\n"
      "  create FILE                  create a new database file with the five empty tables\n"
      "  demo FILE                    fill the catalogue of FILE with demonstration titles;\n"
      "                               creates FILE when it does not exist\n"
      "  generate FILE --rows N       fill each catalogue table of FILE (or only the one given\n"
      "         [--table TABLE]       with --table) with N generated rows, the same each time\n"
      "  import FILE TABLE CSV        add the rows of a CSV file (header row of field names)\n"
      "                               or of the first sheet of an .xlsx workbook (first row\n"
      "                               of field names; told by its name or its content)\n"
      "         [--encoding E]        to TABLE, all or nothing; E is UTF-8 (the default), GBK\n"
      "                               (or CP936) or GB18030; a text with a UTF-16 byte-order\n"
      "                               mark is read as UTF-16; lines of only commas and blanks\n"
      "                               are skipped, blanks around a text are dropped;\n"
      "         [--replace]           --replace deletes the table's rows first, in the same step\n"
      "  export FILE TABLE            write TABLE as UTF-8 CSV to standard output\n"
      "\n"
      "Options may stand anywhere; --encoding=gbk and --encoding gbk are the same.\n";

// Printed after the parser's option list, just before the per-table column lines that helpText
// builds from the schema.
const char afterOptions[]
    = "\n"
      "CSV files: a header row names the columns the rows fill, in any order and any\n"
      "letter case; no column is required, and a column the header leaves out stays empty.\n"
      "An unquoted empty field is empty (null), \"\" is an empty text. Columns per table:\n";

// Builds the help in three parts: the fixed command list, the option section cut out of the
// parser's own help, then one line per schema table naming its columns. Integer columns are marked
// "(whole number)", float columns "(number)", and other kinds get no mark.
QString helpText(const QCommandLineParser &parser)
{
    QString text = QString::fromUtf8(commands);
    // The option list that the parser formats, without its own usage line.
    QString options = parser.helpText();
    // Keeps the parser's help from "Options:" onward, which drops the usage line the parser writes
    // itself.
    options = options.mid(options.indexOf(QStringLiteral("Options:")));
    text += u'\n' + options.trimmed() + u'\n';
    text += QString::fromUtf8(afterOptions);
    for (const QString &table : Schema::tableNames()) {
        QStringList names;
        for (const Schema::Column &c : Schema::columns(table)) {
            const char *kind = c.kind == FieldKind::Integer ? " (whole number)"
                : c.kind == FieldKind::Float                ? " (number)"
                                                            : "";
            names << c.name + QString::fromLatin1(kind);
        }
        // A field width of -12 left-aligns the table name and its colon, padding with spaces to 12
        // characters. The column lists therefore line up for table names of up to 11 characters.
        text += QStringLiteral("  %1 %2\n")
                    .arg(table + u':', -12)
                    .arg(names.join(QStringLiteral(", ")));
    }
    text += QStringLiteral("\nThe file is keyed with the program's password.\n");
    return text;
}

// Writes one line to standard error, prefixed with the tool's name, and returns the exit code.
// simplified() folds line breaks and runs of blanks into single spaces, so a message from a caught
// error stays on one line.
int fail(const QString &message, int code = 1)
{
    std::fprintf(stderr, "tessival-db: %s\n", message.simplified().toUtf8().constData());
    return code;
}

// Exit code 2 marks a usage error, while fail's default of 1 marks an operation that failed.
int badArguments(const QString &message)
{
    return fail(message + QStringLiteral(" (see tessival-db --help)"), 2);
}

// Imports a CSV file, or an .xlsx workbook, told by its name or its content. An empty
// encoding is the default one, and the only one a workbook takes.
int importFile(const QString &path, const QString &table, const QString &file,
    const QString &encoding, DbTool::ImportMode mode)
{
    // Filled by the import with the number of blank lines or rows it skipped.
    int blank = 0;
    const bool xlsx = DbTool::isXlsxFile(file);
    // run passes an empty encoding only when --encoding was not given. A workbook with any
    // explicit encoding is therefore a usage error, even one that says UTF-8.
    if (xlsx && !encoding.isEmpty())
        return badArguments(QStringLiteral("an .xlsx file takes no --encoding"));
    const int n = xlsx ? DbTool::importXlsxFile(path, table, file, mode, &blank)
                       : DbTool::importCsvFile(path, table, file,
                           encoding.isEmpty() ? QStringLiteral("UTF-8") : encoding, mode, &blank);
    // With blank 3 for a CSV file, the suffix reads ", 3 blank lines skipped"; with blank 0 it is
    // empty.
    const QString skipped = blank > 0
        ? QStringLiteral(", %1 blank %2 skipped")
              .arg(blank)
              .arg(xlsx ? QStringLiteral("rows") : QStringLiteral("lines"))
        : QString();
    // The summary goes to standard error, as do all the tool's reports, leaving standard output
    // for export's CSV.
    std::fprintf(stderr, "tessival-db: %d rows imported%s%s\n", n, skipped.toUtf8().constData(),
        mode == DbTool::ImportMode::Replace ? " (the table's earlier rows replaced)" : "");
    return 0;
}

// Parses the arguments, checks the command against its form, then dispatches to DbTool. It returns
// 0 on success, 2 for a usage error and 1 for a failed write. Errors thrown by DbTool pass up to
// main.
int run(const QStringList &args)
{
    QCommandLineParser parser;
    // Makes "-rows 5" read as "--rows 5" instead of the single letters r, o, w and s.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this text."));
    const QCommandLineOption version(
        { QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("Show the version."));
    const QCommandLineOption rows(
        QStringLiteral("rows"), QStringLiteral("generate: rows per table."), QStringLiteral("N"));
    const QCommandLineOption table(QStringLiteral("table"),
        QStringLiteral("generate: fill only this table."), QStringLiteral("TABLE"));
    // Because of this default, value() gives "UTF-8" even when the option is absent. The import
    // branch therefore tests isSet to tell an explicit encoding from none.
    const QCommandLineOption encoding(QStringLiteral("encoding"),
        QStringLiteral("import: encoding of the CSV file, UTF-8, GBK (CP936) or GB18030."),
        QStringLiteral("E"), QStringLiteral("UTF-8"));
    const QCommandLineOption replace(QStringLiteral("replace"),
        QStringLiteral("import: replace the table's rows instead of adding to them."));
    parser.addOptions({ help, version, rows, table, encoding, replace });

    // The parser expects the program name first, and main removed it.
    if (!parser.parse(QStringList { QStringLiteral("tessival-db") } + args))
        return badArguments(parser.errorText());
    // Help and version are checked before any command, so they work without one.
    if (parser.isSet(help)) {
        std::fputs(helpText(parser).toUtf8().constData(), stdout);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("tessival-db %s\n", TESSIVAL_VERSION);
        return 0;
    }
    const QStringList pos = parser.positionalArguments();
    if (pos.isEmpty())
        return badArguments(QStringLiteral("no command"));
    const QString command = pos[0];
    if (command == QStringLiteral("help")) {
        std::fputs(helpText(parser).toUtf8().constData(), stdout);
        return 0;
    }
    // The exact number of positional arguments each command takes, and the options it accepts.
    struct Form
    {
        QString name;
        int arguments; // positional arguments after the command
        QList<const QCommandLineOption *> options;
    };
    const QList<Form> forms = {
        { QStringLiteral("create"), 1, {} },
        { QStringLiteral("demo"), 1, {} },
        { QStringLiteral("generate"), 1, { &rows, &table } },
        { QStringLiteral("import"), 3, { &encoding, &replace } },
        { QStringLiteral("export"), 2, {} },
    };
    const Form *form = nullptr;
    for (const Form &f : forms)
        if (f.name == command)
            form = &f;
    if (!form)
        return badArguments(QStringLiteral("unknown command '%1'").arg(command));
    // The count must match exactly. For example, "import FILE TABLE" has two arguments after the
    // command and is refused with "'import' takes 3 argument(s), not 2".
    if (pos.size() - 1 != form->arguments)
        return badArguments(QStringLiteral("'%1' takes %2 argument(s), not %3")
                                .arg(command)
                                .arg(form->arguments)
                                .arg(pos.size() - 1));
    // An option set for a command whose form does not list it is refused. Help and version are not
    // in this list, having returned earlier.
    for (const QCommandLineOption *o : { &rows, &table, &encoding, &replace })
        if (parser.isSet(*o) && !form->options.contains(o))
            return badArguments(
                QStringLiteral("'%1' takes no option --%2").arg(command, o->names().constFirst()));

    if (command == QStringLiteral("create")) {
        DbTool::createDatabase(pos[1]);
        return 0;
    }
    if (command == QStringLiteral("demo")) {
        const QString file = pos[1];
        // Remembered so that a file created here is removed again if filling fails. A file that
        // already existed is left in place.
        const bool created = !QFileInfo::exists(file);
        if (created)
            DbTool::createDatabase(file);
        try {
            const int n = DbTool::fillDemo(file);
            std::fprintf(stderr, "tessival-db: %d catalogue rows written\n", n);
        } catch (...) {
            if (created)
                QFile::remove(file);
            // Rethrown so that main reports the error with exit code 1.
            throw;
        }
        return 0;
    }
    if (command == QStringLiteral("generate")) {
        if (!parser.isSet(rows))
            return badArguments(QStringLiteral("generate needs --rows N"));
        bool ok = false;
        // toInt fails for text and for values outside int. The test n < 1 then refuses zero and
        // negatives, so "--rows 0" gives the usage error.
        const int n = parser.value(rows).toInt(&ok);
        if (!ok || n < 1)
            return badArguments(QStringLiteral("--rows needs a positive whole number, not '%1'")
                                    .arg(parser.value(rows)));
        // When --table is not set, the value is an empty string, which the usage text says means
        // every catalogue table.
        DbTool::generate(pos[1], n, parser.value(table));
        return 0;
    }
    if (command == QStringLiteral("import"))
        return importFile(pos[1], pos[2], pos[3],
            parser.isSet(encoding) ? parser.value(encoding) : QString(),
            parser.isSet(replace) ? DbTool::ImportMode::Replace : DbTool::ImportMode::Append);
    // Only export remains here, since the form check admitted just five names and the other four
    // have returned.
    const QByteArray csv = DbTool::exportCsv(pos[1], pos[2]);
    std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout);
    // fflush reports a write error that the buffered fwrite left unseen; such an error yields exit
    // code 1.
    return std::fflush(stdout) == 0 ? 0 : fail(QStringLiteral("cannot write to standard output"));
}

} // namespace

// QCoreApplication is needed for arguments(). Its first entry is the program path, which is
// dropped before run.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    // Each error type carries its own message text; every one of them is reported on standard
    // error with exit code 1.
    try {
        return run(args);
    } catch (const DatabaseError &e) {
        return fail(e.text());
    } catch (const DbTool::ToolError &e) {
        return fail(e.text());
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
