#pragma once

#include "platform/paths.h"
#include "store/orderrecord.h"
#include "store/table.h"

#include <QString>

#include <functional>

// The data module: owns the order table, the party table and the table that reads the
// version-3 order file, and knows their files. Every operation that changes a table saves
// the whole table right after the change; nothing is saved at exit.
//
// Errors: the operations return false and leave the reason in errorString(); they never
// show anything. A table file that exists but fails to open is never overwritten by a
// later save or create: those fail with an error and the file stays as it is.
class TDM {
public:
    explicit TDM(const Paths& paths);

    MemTable MTable;       // orders, MEGBIZAS.DB
    MemTable Felek_MTable; // payers, beneficiaries, remittance texts, FELEK.DB
    MemTable MTable_V3;    // the version-3 order file, open only during the take-over

    // Set by the new-order dialog when the document number came from the counter; consumed
    // by AppendCurrentOrder.
    bool CounterNumberTaken = false;

    // Closes the table, gives it the program's fields, writes it empty to its file (the DB
    // folder is made when missing) and closes it again.
    bool CreateOrderTable(QString* errorText = nullptr);
    bool CreatePartyTable(QString* errorText = nullptr);
    // Closes the table and loads it from its file. After a failure the table is closed.
    bool OpenOrderTable();
    bool OpenPartyTable();
    bool OpenV3OrderTable();
    void CloseV3OrderTable();
    // Writes every row of the table, whatever its filter, in its present order.
    bool SaveOrderTable();
    bool SavePartyTable();

    // Runs change on the table and saves the whole table. When change returns false (the reason
    // in the table's errorString()) or the save fails, the table is put back as it was before,
    // which is what its file holds, and false is returned with the reason in errorString().
    // So a failed save never leaves work half-done in memory, and trying again does it once.
    bool ChangeOrderTable(const std::function<bool(MemTable&)>& change);
    bool ChangePartyTable(const std::function<bool(MemTable&)>& change);
    // The same for a change that only appends rows (a new order, an import): the rows are
    // taken back without a copy of the table being made first.
    bool AppendToOrderTable(const std::function<bool(MemTable&)>& append);
    bool AppendToPartyTable(const std::function<bool(MemTable&)>& append);

    // Stores order as a new row of MTable and saves the table. With CounterNumberTaken set,
    // utolsoBizSzam is raised by 1 first, becomes the order's BizonylatSz and the mark is
    // cleared. The row gets the next ID and BankbaLeadva true. False when the row could not
    // be stored (table closed, without the order fields, or its IDs used up to the largest
    // the file can hold), or when the save failed; then nothing changes, neither the table
    // nor the counter nor the mark; errorString() says why.
    bool AppendCurrentOrder(TOrderRecord& order, int& utolsoBizSzam);
    // Copies the current row of MTable into order: texts cut to their capacity, nulls read
    // as empty text, 0 or false.
    void LoadCurrentOrder(TOrderRecord& order) const;

    // The reason of the last failed operation.
    QString errorString() const { return m_error; }
    const Paths& paths() const { return m_paths; }

private:
    bool createTable(MemTable& table, const std::vector<FieldDef>& fields, const QString& file,
                     QString* errorText);
    bool openTable(MemTable& table, const QString& file);
    bool saveTable(MemTable& table, const QString& file);
    bool changeTable(MemTable& table, const QString& file,
                     const std::function<bool(MemTable&)>& change);
    bool appendToTable(MemTable& table, const QString& file,
                       const std::function<bool(MemTable&)>& append);

    Paths m_paths;
    QString m_error;
};

// Copies the current row of an order table into order, as TDM::LoadCurrentOrder does.
void loadOrderRow(const MemTable& orders, TOrderRecord& order);
