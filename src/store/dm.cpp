/*
 * Implements the data module's table operations on top of MemTable and TableStream: each public
 * Open, Save, Create, Change and AppendTo method picks one of the three tables and its file from
 * Paths and forwards to a private helper. The change and append helpers run the caller's function,
 * then save the whole table, and put the table back when either step fails, so memory keeps
 * matching the file. Each failure that any of these methods reports leaves its reason in m_error.
 * AppendCurrentOrder builds a row from an order record through AppendToOrderTable and moves the
 * document counter only after the save; loadOrderRow reads a row back into a record.
 */
#include "store/dm.h"

#include "store/tabledefs.h"
#include "store/tablestream.h"

#include <QDir>
#include <QFileInfo>

TDM::TDM(const Paths& paths) : m_paths(paths)
{
}

bool TDM::createTable(MemTable& table, const std::vector<FieldDef>& fields, const QString& file,
                      QString* errorText)
{
    // Errors are gathered in one local so that m_error and errorText get the same text; an empty
    // text is the only sign of success.
    QString error;
    // The table is closed both before its fields are set and again after the write, so a create
    // never leaves it open, whatever the outcome.
    table.close();
    // A fresh program folder may lack its DB folder.
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder));
    } else if (!table.setFields(fields) || !table.open()) {
        error = table.errorString();
    } else {
        // The return value is not used: success is judged by error staying empty.
        TableStream::saveFile(table, file, &error);
    }
    table.close();
    m_error = error;
    if (errorText)
        *errorText = error;
    return error.isEmpty();
}

bool TDM::openTable(MemTable& table, const QString& file)
{
    // Closing first drops the rows of any earlier load, so a failed load cannot leave them behind.
    table.close();
    if (TableStream::loadFile(table, file, &m_error))
        return true;
    return false;
}

bool TDM::saveTable(MemTable& table, const QString& file)
{
    return TableStream::saveFile(table, file, &m_error);
}

bool TDM::changeTable(MemTable& table, const QString& file,
                      const std::function<bool(MemTable&)>& change)
{
    // The whole table is copied before the change so that a refused change and a failed save can
    // both restore exactly what was there, which is what the file holds.
    MemTable::Snapshot before = table.snapshot();
    if (!change(table)) {
        m_error = table.errorString();
        table.restore(std::move(before));
        return false;
    }
    if (saveTable(table, file))
        return true;
    // The save's reason stays in m_error; only the rows are put back.
    table.restore(std::move(before));
    return false;
}

bool TDM::appendToTable(MemTable& table, const QString& file,
                        const std::function<bool(MemTable&)>& append)
{
    // Marking the append point spares the snapshot copy: rows appended after the mark can be taken
    // back on their own.
    MemTable::AppendMark mark = table.markAppends();
    if (!mark.valid) // a table that is closed or being edited: the change copes with it
        return changeTable(table, file, append);
    if (!append(table)) {
        m_error = table.errorString();
        table.takeBackAppends(mark);
        return false;
    }
    if (saveTable(table, file)) {
        // Only after a successful save are the appended rows kept.
        table.keepAppends();
        return true;
    }
    // When the rows cannot be taken back the table no longer matches its file; the note is added
    // to the save's reason rather than replacing it.
    if (!table.takeBackAppends(mark))
        m_error += QStringLiteral("; the rows appended could not be taken back");
    return false;
}

bool TDM::AppendToOrderTable(const std::function<bool(MemTable&)>& append)
{
    return appendToTable(MTable, m_paths.OrderFile, append);
}

bool TDM::AppendToPartyTable(const std::function<bool(MemTable&)>& append)
{
    return appendToTable(Felek_MTable, m_paths.PartyFile, append);
}

bool TDM::ChangeOrderTable(const std::function<bool(MemTable&)>& change)
{
    return changeTable(MTable, m_paths.OrderFile, change);
}

bool TDM::ChangePartyTable(const std::function<bool(MemTable&)>& change)
{
    return changeTable(Felek_MTable, m_paths.PartyFile, change);
}

bool TDM::CreateOrderTable(QString* errorText)
{
    return createTable(MTable, orderTableFields(), m_paths.OrderFile, errorText);
}

bool TDM::CreatePartyTable(QString* errorText)
{
    return createTable(Felek_MTable, partyTableFields(), m_paths.PartyFile, errorText);
}

bool TDM::OpenOrderTable()
{
    return openTable(MTable, m_paths.OrderFile);
}

bool TDM::OpenPartyTable()
{
    return openTable(Felek_MTable, m_paths.PartyFile);
}

bool TDM::OpenV3OrderTable()
{
    return openTable(MTable_V3, m_paths.V3OrderFile);
}

void TDM::CloseV3OrderTable()
{
    MTable_V3.close();
}

bool TDM::SaveOrderTable()
{
    return saveTable(MTable, m_paths.OrderFile);
}

bool TDM::SavePartyTable()
{
    return saveTable(Felek_MTable, m_paths.PartyFile);
}

bool TDM::AppendCurrentOrder(TOrderRecord& order, int& utolsoBizSzam)
{
    // Checked before the fields, so a closed table reports this text rather than a missing field.
    if (!MTable.isOpen()) {
        m_error = QStringLiteral("Cannot perform this operation on a closed dataset");
        return false;
    }
    // A table without the order fields (a foreign file) cannot take the order; find that out
    // before a row is begun.
    for (const FieldDef& f : orderTableFields()) {
        if (MTable.fieldIndex(f.name) < 0) {
            m_error = QStringLiteral("Field '%1' not found").arg(f.name);
            return false;
        }
    }
    // The counter moves only once the row is saved, so that an order refused or not saved
    // uses up no number.
    const bool fromCounter = CounterNumberTaken;
    // The counter is widened to qint64 before adding 1, so even the largest int yields a number;
    // the text is cut to 8 characters. The counter itself is not touched here.
    const QString documentNumber =
        fromCounter ? cutTo(QString::number(qint64(utolsoBizSzam) + 1), 8) : order.BizonylatSz;
    // Each field name with the value it gets, in the order they are set; ID is not among them, and
    // BankbaLeadva is always true.
    const struct {
        const char* name;
        QVariant value;
    } values[] = {
        {"MegbizKelt", order.MegbizKelt},
        {"Atut_Bankja", order.Atut_Bankja},
        {"Atut_Nev", order.Atut_Nev},
        {"Atut_SzlaSz", order.Atut_SzlaSz},
        {"Atut_SzemSzam", order.Atut_SzemSzam},
        {"Jogos_nev", order.Jogos_nev},
        {"Jogos_SzlaSz", order.Jogos_SzlaSz},
        {"OSSZEG", order.OSSZEG},
        {"ErtekNap", order.ErtekNap},
        {"BizonylatSz", documentNumber},
        {"KozlHIVSZ", order.KozlHIVSZ},
        {"Kozlemeny", order.Kozlemeny},
        {"Kozl2", order.Kozl2},
        {"NyomtPld", int(order.NyomtPld)},
        {"NyomtUtolso", order.NyomtUtolso},
        {"AtutTipus", int(order.AtutTipus)},
        {"AtutOrszK", order.AtutOrszK},
        {"JogosOrszK", order.JogosOrszK},
        {"JogcKod", order.JogcKod},
        {"VIBER", order.VIBER},
        {"FizRendszer", order.FizRendszer},
        {"BankbaLeadva", true},
    };
    // The lambda runs inside AppendToOrderTable, so a false from append, setValue or post takes
    // the row back.
    const bool stored = AppendToOrderTable([&](MemTable& table) {
        if (!table.append())
            return false;
        for (const auto& v : values) {
            const QString name = QString::fromLatin1(v.name);
            // Every field of an appended order is given a value: texts are never null.
            const QVariant value = v.value.typeId() == QMetaType::QString && v.value.isNull()
                                       ? QVariant(QString(QLatin1String("")))
                                       : v.value;
            // Any value the table refuses stops the row; the reason comes from the table's
            // errorString.
            if (!table.setValue(name, value))
                return false;
        }
        return table.post();
    });
    // A row that did not reach the file is taken back, and with it the number it would have
    // used: the next try hands out the same number.
    if (!stored)
        return false;
    // Only a stored row spends the number: the counter, the order's BizonylatSz and the mark
    // change together. Example: with utolsoBizSzam at 41 the order gets "42" and the counter
    // becomes 42.
    if (fromCounter) {
        ++utolsoBizSzam;
        order.BizonylatSz = documentNumber;
        CounterNumberTaken = false;
    }
    return true;
}

void TDM::LoadCurrentOrder(TOrderRecord& order) const
{
    loadOrderRow(MTable, order);
}

// Text fields are cut to the record's capacity for that field name; flags, numbers and the
// date-time come through MemTable's typed readers.
void loadOrderRow(const MemTable& t, TOrderRecord& order)
{
    auto text = [&](const char* name) {
        const QString field = QString::fromLatin1(name);
        return cutTo(t.asText(field), TOrderRecord::capacity(field));
    };
    auto flag = [&](const char* name) { return t.asBoolean(QString::fromLatin1(name)); };
    auto number = [&](const char* name) { return t.asInteger(QString::fromLatin1(name)); };

    order.MegbizKelt = text("MegbizKelt");
    order.Atut_Bankja = text("Atut_Bankja");
    order.Atut_Nev = text("Atut_Nev");
    order.Atut_SzlaSz = text("Atut_SzlaSz");
    order.Atut_SzemSzam = text("Atut_SzemSzam");
    order.Jogos_nev = text("Jogos_nev");
    order.Jogos_SzlaSz = text("Jogos_SzlaSz");
    order.OSSZEG = text("OSSZEG");
    order.ErtekNap = text("ErtekNap");
    order.BizonylatSz = text("BizonylatSz");
    order.KozlHIVSZ = flag("KozlHIVSZ");
    order.Kozlemeny = text("Kozlemeny");
    order.Kozl2 = text("Kozl2");
    // NyomtPld and AtutTipus are narrowed to the record's unsigned widths by plain casts.
    order.NyomtPld = quint16(number("NyomtPld"));
    order.NyomtUtolso = t.asDateTime(QStringLiteral("NyomtUtolso"));
    order.AtutTipus = quint8(number("AtutTipus"));
    order.AtutOrszK = text("AtutOrszK");
    order.JogosOrszK = text("JogosOrszK");
    order.JogcKod = text("JogcKod");
    order.VIBER = flag("VIBER");
    order.FizRendszer = text("FizRendszer");
}
