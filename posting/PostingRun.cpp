// The posting loop. Each entry row posts its stock change, its history row and its posting mark
// together or not at all; rows already marked are skipped, so a Save after a failure, a crash or
// beside another copy's Save posts every row exactly once. A row another copy holds in edit is
// left for a later Save: its post there, unlike one onto a posted row, still reaches the stock.
// The same loop also runs as a trial whose transaction is rolled back, to tell which rows a Save
// would fail on.
#include "PostingRun.h"

#include "InventoryStore.h"
#include "StoreError.h"

namespace {

// A failed row leaves its scope rolled back; the tables it touched must drop their pending rows
// and read the tables again, so no grid shows a change that is not stored. Both rows go before
// either table is read: the read may fail too (the connection lost), and a history row left
// pending would be posted by the next action, without its stock change.
void discardUnwritten(TTable &stock, TTable &history)
{
    for (TTable *table : {&stock, &history})
        if (table->isPending())
            table->cancel();
    stock.refresh();
    history.refresh();
}

// Walks the unposted entry rows inside the open transaction. A row another copy holds in edit
// is left and named in `held`; every other is posted in its own all-or-nothing scope. A row that
// fails is undone and its tables read again; then `rowFailed` runs inside the handler of the
// failure (it may rethrow it with `throw;`), and the walk goes on while it returns true.
void postEachRow(InventoryStore &store, const PostingRun &run, QStringList &held,
                 const std::function<bool()> &rowFailed)
{
    store.TPersedian.holdForSave();
    run.entryTable.holdForSave();
    // Under the write lock, so the marks read now are the ones another copy left. A Save that
    // waited for another copy's to end often finds every row posted: it walks none.
    if (!run.entryTable.hasUnposted())
        return;
    for (run.entryTable.first(); !run.entryTable.eof(); run.entryTable.next()) {
        if (run.entryTable.isPosted())
            continue;
        if (run.entryTable.heldByOtherCopy()) {
            held << run.entryTable.objectName() + QStringLiteral(": ") + run.entryTable.currentRowName()
                        + QStringLiteral(" was not posted: Record locked by another user.");
            continue;
        }
        try {
            Engine::Transaction row(store.engine, Engine::Transaction::OnFailure::UndoScope);
            if (run.postRow()) {
                run.entryTable.markPosted();
                row.commit();
            }
        } catch (...) {
            discardUnwritten(store.TPersedian, run.historyTable);
            if (!rowFailed())
                return;
        }
    }
}

void clearDown(InventoryStore &store, const PostingRun &run)
{
    run.clearDown.clearSql();
    run.clearDown.addSql(run.clearDownSql);
    // Rows typed meanwhile, or refused, stay; so does a posted row another copy holds in edit:
    // its post there is refused as the row stands, not as a row deleted under it.
    Engine::Transaction clearing(store.engine);
    run.entryTable.holdForSave();
    run.clearDown.runOnPostedRows(run.entryTable.rowsHeldByOtherCopies());
    clearing.commit();
}

} // namespace

void copyFields(const FieldPairs &pairs)
{
    for (const auto &[to, from] : pairs)
        to->setTextOf(*from);
}

void runPosting(InventoryStore &store, const PostingRun &run, const ShowListing &showListing)
{
    // A row still typed in the entry grid is posted (or dropped) by this move.
    run.entryTable.first();
    // Rows pending in the stock and history views are settled before the transaction, so a
    // failing entry row cannot take a user's own edit down with it.
    store.TPersedian.finishPending();
    run.historyTable.finishPending();

    // An entry table without rows leaves nothing to post or clear down, and so no write
    // transaction: over five files even an empty one writes and syncs a super-journal.
    const bool anyRows = run.entryTable.hasStoredRows();
    QStringList held;
    if (anyRows) {
        Engine::Transaction transaction(store.engine);
        postEachRow(store, run, held, [&transaction]() -> bool {
            // The rows before the failing one stay posted, unless the fault made SQLite roll
            // the whole transaction back itself (I/O errors, a full disk): then the commit
            // finds none, and the fault, not that, is what the user must see.
            try {
                transaction.commit();
            } catch (const StoreError &) {
            }
            throw;
        });
        transaction.commit();
    }
    // Named before the listing, so no listing shows a row as posted that is not.
    if (!held.isEmpty())
        throw StoreError(held.join(u'\n'));

    showListing();

    if (anyRows)
        clearDown(store, run);
    run.entryTable.refresh();
}

QStringList tryPosting(InventoryStore &store, const PostingRun &run)
{
    QStringList failures;
    run.entryTable.first();
    store.TPersedian.finishPending();
    run.historyTable.finishPending();
    {
        Engine::Transaction transaction(store.engine); // never committed
        bool holds = true;
        postEachRow(store, run, failures, [&] {
            try {
                throw;
            } catch (const UserError &e) {
                failures << QStringLiteral("%1: a Save fails on this row with \"%2\"")
                                .arg(run.entryTable.currentRowName(), e.message());
            }
            // Where the engine undid the whole transaction with the row (an I/O error, a lost
            // connection), a further write would commit on its own: the trial ends here.
            holds = store.engine.transactionHolds();
            return holds;
        });
        if (holds) {
            try {
                clearDown(store, run);
            } catch (const UserError &e) {
                failures
                    << QStringLiteral("the clear-down \"%1\" fails with \"%2\"").arg(run.clearDownSql, e.message());
            }
        }
    }
    for (TTable *table : {&store.TPersedian, &run.historyTable, &run.entryTable})
        table->refresh();
    return failures;
}
