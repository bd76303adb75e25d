/*
 * Keeps footer totals over a Query in fixed point (value x 10000). TDBSum holds one total and the
 * bookkeeping for an edit in progress; TDBSumCollection owns the items and asks the producer for a
 * full recount whenever one is added, removed or changed, once per outermost beginUpdate/endUpdate
 * block. The producer listens to the query only while active, not loading and given a data set.
 * Opening or a filter change walks every record, while edit/insert then post or delete move totals
 * by difference. m_pendingChange ties an afterEdit or afterInsert to its afterPost or afterCancel.
 */
#include "grid/DBSumList.h"

#include "data/DatabaseError.h"

#include "grid/FixedPoint.h"

#include <QScopeGuard>
#include <cmath>

// ---- TDBSum ---------------------------------------------------------------

void TDBSum::setGroupOperation(TGroupOperation op)
{
    // Setting the same operation again causes no recount.
    if (op == m_operation)
        return;
    m_operation = op;
    // Through changed(), this recounts at once, or is deferred to endUpdate inside an update
    // block.
    m_owner->changed();
}

void TDBSum::setFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    m_owner->changed();
}

void TDBSum::clearTotals()
{
    // The edit snapshot is zeroed along with the totals.
    m_runningTotal = 0;
    m_previousValue = 0;
    m_previousNonNull = false;
    m_nonNullCount = 0;
    m_averageTotal = 0;
}

// ---- TDBSumCollection -----------------------------------------------------

TDBSum *TDBSumCollection::add()
{
    // Items live behind unique_ptr, so the returned pointer stays valid as the vector grows, until
    // the item is removed or the collection cleared.
    m_items.push_back(std::unique_ptr<TDBSum>(new TDBSum(this)));
    TDBSum *item = m_items.back().get();
    changed();
    return item;
}

void TDBSumCollection::remove(TDBSum *item)
{
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        if (it->get() == item) {
            // The item is destroyed here; a pointer not in the list is ignored and causes no
            // recount.
            m_items.erase(it);
            changed();
            return;
        }
    }
}

void TDBSumCollection::clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    changed();
}

TDBSum *TDBSumCollection::find(TGroupOperation op, const QString &fieldName) const
{
    for (const auto &item : m_items) {
        // The operation must match exactly but the field name ignores case; only the first match
        // is returned, so later duplicates are unreachable here.
        if (item->m_operation == op
            && item->m_fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return item.get();
    }
    return nullptr;
}

void TDBSumCollection::endUpdate()
{
    // Only the outermost end recounts, and only if something changed; an endUpdate without a
    // matching begin is ignored.
    if (m_updateCount > 0 && --m_updateCount == 0 && m_changedInUpdate) {
        m_changedInUpdate = false;
        m_owner->fullRecount();
    }
}

void TDBSumCollection::changed()
{
    if (m_updateCount > 0) {
        m_changedInUpdate = true;
        return;
    }
    m_owner->fullRecount();
}

// ---- TDBSumListProducer ---------------------------------------------------

TDBSumListProducer::TDBSumListProducer(QObject *parent)
    : QObject(parent)
    , m_items(this)
{
}

TDBSumListProducer::~TDBSumListProducer()
{
    // Set before detaching so that canRecount refuses any recount started during teardown.
    m_destroying = true;
    detach();
}

void TDBSumListProducer::setDataSet(Query *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    // The destroyed connection is kept apart from m_connections because it must outlive detach and
    // stay while inactive.
    detach();
    if (m_dataSet)
        disconnect(m_dataSet, &QObject::destroyed, this, nullptr);
    m_dataSet = dataSet;
    if (m_dataSet)
        connect(m_dataSet, &QObject::destroyed, this, &TDBSumListProducer::dataSetDestroyed);
    clearTotals();
    // While loading, the data set is only stored; endLoading attaches and recounts.
    if (m_active && !m_loading && m_dataSet) {
        attach();
        fullRecount();
    }
    emit SumListChanged();
}

void TDBSumListProducer::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (m_active) {
        if (!m_loading && m_dataSet) {
            attach();
            fullRecount();
        }
    } else {
        // Deactivating keeps the item definitions but drops the totals and the listening.
        detach();
        clearTotals();
        emit SumListChanged();
    }
}

void TDBSumListProducer::beginLoading()
{
    m_loading = true;
}

void TDBSumListProducer::endLoading()
{
    if (!m_loading)
        return;
    m_loading = false;
    // The attached() check prevents connecting a second time.
    if (m_active && m_dataSet && !attached()) {
        attach();
        fullRecount();
    }
}

qint64 TDBSumListProducer::runningTotal(TGroupOperation op, const QString &fieldName) const
{
    const TDBSum *item = m_items.find(op, fieldName);
    // A missing item gives 0, the same as a real zero total.
    return item ? item->runningTotal() : 0;
}

void TDBSumListProducer::attach()
{
    if (!m_dataSet || attached())
        return;
    // Our own connections only: the data set's earlier listeners stay and are called first.
    Query *q = m_dataSet;
    // Cancelling drops the pending change, so a post without a new edit or insert adds nothing.
    m_connections << connect(q, &Query::afterOpen, this, &TDBSumListProducer::dataSetAfterOpen)
                  << connect(q, &Query::afterClose, this, &TDBSumListProducer::dataSetAfterClose)
                  << connect(q, &Query::afterEdit, this, &TDBSumListProducer::dataSetAfterEdit)
                  << connect(q, &Query::afterInsert, this, &TDBSumListProducer::dataSetAfterInsert)
                  << connect(q, &Query::afterPost, this, &TDBSumListProducer::dataSetAfterPost)
                  << connect(
                         q, &Query::beforeDelete, this, &TDBSumListProducer::dataSetBeforeDelete)
                  << connect(q, &Query::afterCancel, this, [this] { m_pendingChange = false; })
                  << connect(q, &Query::afterScroll, this, &TDBSumListProducer::dataSetAfterScroll)
                  // The record subtracted before a deletion that failed is still there.
                  << connect(q, &Query::deleteFailed, this, &TDBSumListProducer::fullRecount)
                  // Many records went at once: one recount instead of a step for each.
                  << connect(q, &Query::afterDeleteAll, this, &TDBSumListProducer::fullRecount);
}

void TDBSumListProducer::detach()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    // An edit in progress is forgotten, so its post will not be applied.
    m_pendingChange = false;
}

void TDBSumListProducer::clearTotals()
{
    for (int i = 0; i < m_items.count(); ++i)
        m_items.item(i)->clearTotals();
}

bool TDBSumListProducer::canRecount() const
{
    return m_active && attached() && !m_loading && !m_destroying && m_dataSet
        && m_dataSet->isActive();
}

void TDBSumListProducer::fullRecount()
{
    if (!canRecount())
        return;
    clearTotals();
    // Listeners see cleared totals and RecalcAll before any walk happens.
    m_pendingChange = false;
    emit SumListChanged();
    emit RecalcAll();

    auto finish = [this] {
        emit AfterRecalcAll();
        m_recordedFilterOn = m_dataSet->isFiltered();
        m_recordedFilterText = m_dataSet->filter();
        m_recounting = false;
        emit SumListChanged();
    };
    // The walk is skipped, yet finish still records the filter, so a later scroll with the same
    // filter does not recount.
    if (m_externalRecalc) {
        finish();
        return;
    }
    // If every item is a sum or average without a field, nothing can add up and the data set is
    // not walked.
    bool anything = false;
    for (int i = 0; i < m_items.count(); ++i) {
        const TDBSum *item = m_items.item(i);
        if (!item->fieldName().isEmpty() || item->groupOperation() == goCount)
            anything = true;
    }
    if (anything) {
        // Field positions are looked up once for the walk.
        std::vector<int> fields;
        for (int i = 0; i < m_items.count(); ++i) {
            const QString name = m_items.item(i)->fieldName();
            // -1 for an empty or unknown name leaves v with found false, so such items add
            // nothing.
            fields.push_back(name.isEmpty() ? -1 : m_dataSet->fieldIndex(name));
        }
        try {
            // The data set's controls come back and the recount ends whatever happens
            // in the walk.
            m_dataSet->disableControls();
            m_recounting = true;
            // The data set pointer is captured by value so controls are re-enabled on the set that
            // was walked.
            const auto endWalk = qScopeGuard([this, walked = m_dataSet] {
                walked->enableControls();
                m_recounting = false;
            });
            ++m_walkCount;
            // Scrolls raised by first() and next() are ignored by dataSetAfterScroll while
            // m_recounting is true.
            m_dataSet->first();
            while (!m_dataSet->eof()) {
                for (int i = 0; i < m_items.count(); ++i) {
                    TDBSum *item = m_items.item(i);
                    FieldValue v;
                    if (fields[size_t(i)] >= 0) {
                        v = readValue(m_dataSet->field(fields[size_t(i)]));
                    }
                    switch (item->m_operation) {
                    case goSum:
                        if (v.found && !v.isNull)
                            item->m_runningTotal = FixedPoint::add(item->m_runningTotal, v.value);
                        break;
                    case goAvg:
                        if (v.found && !v.isNull) {
                            ++item->m_nonNullCount;
                            item->m_averageTotal = FixedPoint::add(item->m_averageTotal, v.value);
                        }
                        break;
                    case goCount:
                        // A count adds 10000 per record without a field, or per non-null value
                        // with one.
                        item->m_runningTotal += contribution(item, v);
                        break;
                    }
                }
                m_dataSet->next();
            }
            m_dataSet->first();
            // Averages are derived after the walk: values 2, 4 and a null give total 60000 and
            // count 2, so 30000 (3).
            for (int i = 0; i < m_items.count(); ++i)
                recomputeAverage(m_items.item(i));
        } catch (...) {
            // Totals of a broken walk would be wrong: show none, then report the error.
            clearTotals();
            emit SumListChanged();
            // The guard has already re-enabled controls; finish does not run, so the recorded
            // filter stays as it was.
            throw;
        }
    }
    finish();
}

TDBSumListProducer::FieldValue TDBSumListProducer::currentValue(const TDBSum *item) const
{
    FieldValue v;
    // An item without a field, or with no data set, gives found false and counts as null.
    if (!m_dataSet || item->fieldName().isEmpty())
        return v;
    const int index = m_dataSet->fieldIndex(item->fieldName());
    if (index < 0)
        return v;
    return readValue(m_dataSet->field(index));
}

// A value that is no number (a text stored in a numeric column by another program)
// is left out of the totals like a null, rather than stopping the command that
// moved the data set; so is an infinity or a NaN, which no total can hold.
TDBSumListProducer::FieldValue TDBSumListProducer::readValue(const Field &f)
{
    FieldValue v;
    v.found = true;
    v.isNull = f.isNull();
    if (!v.isNull) {
        try {
            v.value = f.asFloat();
            // NaN and infinities are treated like nulls.
            v.isNull = !std::isfinite(v.value);
        } catch (const DatabaseError &) {
            v.isNull = true;
        }
    }
    if (v.isNull)
        v.value = 0;
    return v;
}

// What one record adds to an item: the value for sums and averages, one (x 10000)
// for a count.
qint64 TDBSumListProducer::contribution(const TDBSum *item, const FieldValue &v)
{
    // A count without a field counts every record; with a field, it counts only non-null values.
    if (item->m_operation == goCount) {
        if (item->m_fieldName.isEmpty())
            return FixedPoint::Scale;
        return v.found && !v.isNull ? FixedPoint::Scale : 0;
    }
    return v.found && !v.isNull ? FixedPoint::fromDouble(v.value) : 0;
}

void TDBSumListProducer::recomputeAverage(TDBSum *item)
{
    if (item->m_operation != goAvg)
        return;
    // A zero count gives 0 instead of dividing by zero.
    item->m_runningTotal = item->m_nonNullCount == 0
        ? 0
        : FixedPoint::divide(item->m_averageTotal, item->m_nonNullCount);
}

void TDBSumListProducer::dataSetAfterOpen()
{
    fullRecount();
}

void TDBSumListProducer::dataSetAfterClose()
{
    // Closing clears the totals without a recount; the next afterOpen recounts.
    clearTotals();
    m_pendingChange = false;
    m_recounting = false;
    emit SumListChanged();
}

void TDBSumListProducer::dataSetAfterEdit()
{
    for (int i = 0; i < m_items.count(); ++i) {
        TDBSum *item = m_items.item(i);
        const FieldValue v = currentValue(item);
        // Snapshots what the record counted when the edit began; for a count without a field, the
        // record always counted.
        item->m_previousValue = contribution(item, v);
        item->m_previousNonNull = item->m_operation == goCount && item->m_fieldName.isEmpty()
            ? true
            : v.found && !v.isNull;
    }
    m_pendingChange = true;
}

void TDBSumListProducer::dataSetAfterInsert()
{
    for (int i = 0; i < m_items.count(); ++i) {
        // A new record counted nothing yet, so the post adds its full value.
        m_items.item(i)->m_previousValue = 0;
        m_items.item(i)->m_previousNonNull = false;
    }
    m_pendingChange = true;
}

void TDBSumListProducer::dataSetAfterPost()
{
    // A post that no edit or insert announced changes nothing we counted; adding its
    // values again would count the record twice.
    if (!m_pendingChange)
        return;
    m_pendingChange = false;
    for (int i = 0; i < m_items.count(); ++i) {
        TDBSum *item = m_items.item(i);
        const FieldValue v = currentValue(item);
        switch (item->m_operation) {
        case goSum:
            // The old contribution is taken out and the new value added; a new null only takes the
            // old one out.
            if (v.found && !v.isNull)
                item->m_runningTotal
                    = FixedPoint::add(item->m_runningTotal - item->m_previousValue, v.value);
            else
                item->m_runningTotal -= item->m_previousValue;
            break;
        case goAvg: {
            if (v.found && !v.isNull)
                item->m_averageTotal
                    = FixedPoint::add(item->m_averageTotal - item->m_previousValue, v.value);
            else
                item->m_averageTotal -= item->m_previousValue;
            // Example: null changed to 5 adds 1; 5 changed to null removes 1.
            item->m_nonNullCount
                += (v.found && !v.isNull ? 1 : 0) - (item->m_previousNonNull ? 1 : 0);
            recomputeAverage(item);
            break;
        }
        case goCount:
            item->m_runningTotal += contribution(item, v) - item->m_previousValue;
            break;
        }
        // The snapshot is reset so it cannot be applied twice.
        item->m_previousValue = 0;
        item->m_previousNonNull = false;
    }
    emit SumListChanged();
}

void TDBSumListProducer::dataSetBeforeDelete()
{
    const Query::State state = m_dataSet->state();
    // A record still being inserted was never counted; one being edited was counted
    // with the value it had when the edit began, not with the pending change.
    if (state == Query::State::Insert) {
        m_pendingChange = false;
        return;
    }
    // An edit counts only if its afterEdit was seen; otherwise the record's current field values
    // are taken as what was counted.
    const bool editing = state == Query::State::Edit && m_pendingChange;
    m_pendingChange = false;
    for (int i = 0; i < m_items.count(); ++i) {
        TDBSum *item = m_items.item(i);
        const FieldValue v = currentValue(item);
        const qint64 counted = editing ? item->m_previousValue : contribution(item, v);
        const bool countedNonNull = editing ? item->m_previousNonNull : v.found && !v.isNull;
        switch (item->m_operation) {
        case goSum:
            if (editing)
                item->m_runningTotal -= counted;
            else
                item->m_runningTotal = FixedPoint::subtract(item->m_runningTotal, v.value);
            break;
        case goAvg:
            if (editing)
                item->m_averageTotal -= counted;
            else
                item->m_averageTotal = FixedPoint::subtract(item->m_averageTotal, v.value);
            item->m_nonNullCount -= countedNonNull ? 1 : 0;
            recomputeAverage(item);
            break;
        case goCount:
            item->m_runningTotal -= counted;
            break;
        }
    }
    emit SumListChanged();
}

void TDBSumListProducer::dataSetAfterScroll()
{
    if (m_recounting || !m_dataSet)
        return;
    const bool filtered = m_dataSet->isFiltered();
    // Recounts when the filter is switched on or off, or when its text changes while it is on;
    // changing the text while the filter is off does nothing.
    if ((filtered && m_dataSet->filter() != m_recordedFilterText) || filtered != m_recordedFilterOn)
        fullRecount();
}

void TDBSumListProducer::dataSetDestroyed()
{
    // Cleared without disconnecting, since the sender is gone.
    m_connections.clear(); // the connections went with the data set
    m_dataSet = nullptr;
    m_pendingChange = false;
    clearTotals();
    emit SumListChanged();
}
