// The shape of a model: names, parents and children, containers' blobs and generic
// containers, links and backlinks, dependency links and appendages.
#include <algorithm>

#include "Record.h"

namespace ZOR::Pfw {

namespace {

// Drops at most one match and keeps the order of the rest; false tells the caller that nothing was
// found and nothing changed.
template <class List, class Pred>
bool eraseFirst(List& list, Pred&& pred) {
    auto it = std::find_if(list.begin(), list.end(), pred);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

ZORResult_19_0 refused(const char* text) {
    return failure(CAE::kRefused, text);
}

// The records behind the elements of a list, checked first so that a bad element changes
// nothing; empty elements name nothing and are left out.
ZORResult_19_0 recordsOf(const CAE::PersistentObjectSequence& list, const ModelState& model,
                         std::vector<WeakRecord>& records) {
    for (const PersistentRef& element : list) {
        WeakRecord reference;
        if (ZORResult_19_0 r = weakReferenceTo(element.getService(), model, reference); !r.isOk())
            return r;
        if (!reference.isEmpty()) records.push_back(std::move(reference));
    }
    return {};
}

// The same, held: the records of a list that its caller holds stay alive for the call.
ZORResult_19_0 heldRecordsOf(const CAE::PersistentObjectSequence& list, const ModelState& model,
                             std::vector<RecordRef>& records) {
    std::vector<WeakRecord> references;
    if (ZORResult_19_0 r = recordsOf(list, model, references); !r.isOk()) return r;
    for (const WeakRecord& w : references)
        if (RecordRef record = w.lock()) records.push_back(std::move(record));
    return {};
}

constexpr const char* kDeletedUnlinked = "a deleted record takes no part in links";

}  // namespace

// Gives a bare pointer without a hold on the record, so the caller must keep the service alive
// while using it. After a failure the pointer may be null or name a record of another model; it
// counts only after an ok result.
ZORResult_19_0 Record::modelRecord(ZORIServiceInterface* service, Record*& record) {
    if (!service) return failure(CAE::kInvalidArgument, "an empty reference");
    record = Record::fromService(service);
    if (!record) return failure(CAE::kInvalidArgument, "not a record of this framework");
    if (record->m_model != m_model)
        return failure(CAE::kInvalidArgument, "a record of another model");
    return {};
}

std::uint32_t Record::nameHash(const ZORUString& name) {
    return static_cast<std::uint32_t>(hashText(name));
}

// A slot keeps no copy of the name but reads it through its last record, so m_name must not change
// while a record is indexed. Different names can share a 32-bit hash, which is why the text is
// compared as well.
Record::NameSlot* Record::namedSlot(const ZORUString& name, std::uint32_t hash) {
    Extras* x = extrasIfAny();
    if (!x) return nullptr;
    return x->byName.find(
        hash, [&](const NameSlot& s) { return s.hash == hash && sameText(s.last->m_name, name); });
}

// Children of one name form a ring through m_nextOfName. The slot points to the last one, whose
// next is the first, so both ends are reached without a walk. With A and B in the ring and B last,
// adding C links C to A and B to C, and C becomes the last. The first child of a name points to
// itself.
void Record::indexName(Record& child, std::uint32_t hash) {
    if (NameSlot* slot = namedSlot(child.m_name, hash)) {
        child.m_nextOfName = slot->last->m_nextOfName;
        slot->last->m_nextOfName = &child;
        slot->last = &child;
        return;
    }
    child.m_nextOfName = &child;
    extras().byName.insert(hash, {hash, &child});
}

// Looks the slot up by the child's present name, so it must run before a rename. A child alone in
// its ring takes the slot with it. Otherwise the ring is walked to the record before the child,
// which takes time in proportion to the records of that name.
void Record::unindexName(Record& child) {
    NameSlot* slot = namedSlot(child.m_name);
    if (!slot) return;
    if (child.m_nextOfName == &child) {
        extras().byName.erase(nameHash(child.m_name),
                              [&](const NameSlot& s) { return s.last == &child; });
    } else {
        // Starting at the last record finds the first child's predecessor at once. With the ring
        // A, B, C, removing C walks C, A, B, and B becomes the slot's last.
        Record* before = slot->last;
        while (before->m_nextOfName != &child) {
            before = before->m_nextOfName;
            if (before == slot->last) return;  // not in the ring
        }
        before->m_nextOfName = child.m_nextOfName;
        if (slot->last == &child) slot->last = before;
    }
    child.m_nextOfName = nullptr;
}

// Visits from the record indexed first to the one indexed last, until visit returns false. The
// next pointer is read after the visit, so visit must not rename, move or delete records.
template <class Visit>
void Record::forEachNamed(const ZORUString& name, Visit&& visit) {
    const NameSlot* slot = namedSlot(name);
    if (!slot) return;
    Record* const first = slot->last->m_nextOfName;
    Record* r = first;
    do {
        if (!visit(*r)) return;
        r = r->m_nextOfName;
    } while (r != first);
}

// Takes over the strong reference that keeps the child alive; the child holds its parent weakly,
// so the two do not keep each other alive. The hash must be that of the child's present name.
void Record::adoptChild(RecordRef child, std::uint32_t hash) {
    Record& c = *child;
    c.m_parent = WeakRecord(*this);
    c.m_place = Place::Child;
    indexName(c, hash);
    extras().children.push_back(std::move(child));
}

// Hands the strong reference back, so the record does not end in here and the caller decides where
// it is let go. The result is empty, and nothing changes, if the record is not among the children.
RecordRef Record::releaseChild(Record* child) {
    Extras* x = extrasIfAny();
    if (!x) return {};
    auto it = std::find_if(x->children.begin(), x->children.end(),
                           [&](const RecordRef& c) { return c.get() == child; });
    if (it == x->children.end()) return {};
    RecordRef removed = std::move(*it);
    x->children.erase(it);
    unindexName(*child);
    child->m_parent = WeakRecord();
    return removed;
}

// Marks the whole subtree but takes nothing apart: the records below keep their parents and lists.
// Detaching the top record is the caller's part.
void Record::markDeleted() {
    m_deleted = true;
    const Extras& x = extrasOrNone();
    for (const RecordRef& c : x.children) c->markDeleted();
    for (const RecordRef& b : x.blobs) b->markDeleted();
    for (const auto& [name, g] : x.genericContainers) g->markDeleted();
}

// Drops links whose target has ended before handing the list out, so even a reader changes it and
// needs the structure lock. The reference is good only while that lock is held.
const std::vector<Record::Link>& Record::liveLinks() {
    Extras* x = extrasIfAny();
    if (!x) return extrasOrNone().links;
    std::erase_if(x->links, [](const Link& l) { return l.other.expired(); });
    return x->links;
}

ZORResult_19_0 Record::getName(ZORUString& name) {
    return run("getName", [&] {
        std::lock_guard lock(m_model->structure);
        name = m_name;
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::setName(const ZORUString& name, ZORInt32 mode) {
    return write("setName", [&] {
        if (mode != 0) return failure(CAE::kInvalidArgument, "setName knows mode 0 only");
        // Declared before the lock and so destroyed after it: if this turns out to be the last
        // reference to the parent, the parent does not end while the structure lock is held.
        RecordRef parent;
        std::lock_guard lock(m_model->structure);
        parent = parentRecord();
        if (parent && m_place == Place::GenericContainer) {
            auto& siblings = parent->extras().genericContainers;
            // The map's key is the name, so a rename takes the entry out and puts it in again.
            // Keeping the same name is let through; a sibling's name is refused before anything
            // has changed.
            if (name != m_name && siblings.count(name))
                return refused("a generic container of that name exists already");
            RecordRef me = std::move(siblings[m_name]);
            siblings.erase(m_name);
            siblings.emplace(name, std::move(me));
        } else if (parent && m_place == Place::Child) {
            // To the end of the records of its new name, even when the name stays.
            parent->unindexName(*this);
            m_name = name;
            parent->indexName(*this);
        }
        // The only step for the root, a blob or a record whose parent has ended: they have no
        // entry by name to keep in step.
        m_name = name;
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getParent(PersistentRef& parent) {
    return run("getParent", [&] {
        std::lock_guard lock(m_model->structure);
        // Below a deleted container the records keep their place, but none is in the model.
        parent = m_deleted ? PersistentRef() : m_parent.lockReference();
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getModel(PersistentRef& model) {
    return run("getModel", [&] {
        // The model holds its root weakly, so the root can be gone while someone still holds a
        // record of the model.
        ZORIService root = m_model->root.lock();
        if (root.isEmpty()) return failure(CAE::kNotFound, "the model has ended");
        model = Record::fromSelf(root.getService())->persistentRef();
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getContainer(ZORSmartPointer<CAE::IContainerInterface>& container) {
    return run("getContainer", [&] {
        RecordRef parent;
        std::lock_guard lock(m_model->structure);
        parent = parentRecord();
        container = parent ? parent->ref<CAE::IContainerInterface>()
                           : ZORSmartPointer<CAE::IContainerInterface>();
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getReferencingContainer(
    const ZORSmartPointer<CAE::IContainerInterface>& container, PersistentRef& object) {
    return withOther(
        "getReferencingContainer", container.getService(), [&](Record& containerRecord) {
            if (parentRecord().get() != &containerRecord)
                return failure(CAE::kNotFound, "not the container that holds this record");
            object = containerRecord.persistentRef();
            return ZORResult_19_0();
        });
}

ZORResult_19_0 Record::getOwnerObject(PersistentRef& owner) {
    return run("getOwnerObject", [&] {
        std::lock_guard lock(m_model->structure);
        const WeakRecord& held = extrasOrNone().owner;
        // A record that was never attached as an appendage answers with itself.
        owner = held.isEmpty() ? persistentRef() : held.lockReference();
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getChildren(CAE::PersistentObjectSequence& children,
                                   ZORSequence<ZORUInt64>& linkValues) {
    return answerList("getChildren", children, linkValues, [&](auto add) {
        for (const RecordRef& c : extrasOrNone().children) add(c->persistentRef(), c->typeId());
    });
}

ZORResult_19_0 Record::getRelatedList(CAE::PersistentObjectSequence& related,
                                      ZORSequence<ZORUInt64>& linkKeys) {
    return answerList("getRelatedList", related, linkKeys, [&](auto add) {
        for (const Link& l : liveLinks())
            if (PersistentRef target = l.other.lockReference()) add(std::move(target), l.key);
    });
}

ZORResult_19_0 Record::getRelatedObjects(CAE::PersistentObjectSequence& related) {
    return gather("getRelatedObjects", related, [&](CAE::PersistentObjectSequence& list) {
        // One entry per link, not per record: a target linked under keys 3 and 8 is listed twice,
        // as addBacklink does not merge links.
        for (const Link& l : liveLinks())
            if (PersistentRef target = l.other.lockReference()) list.append(std::move(target));
    });
}

ZORResult_19_0 Record::getRelatedObjectsOfKind(ZORUInt32 kind,
                                               CAE::PersistentObjectSequence& related) {
    return gather("getRelatedObjectsOfKind", related, [&](CAE::PersistentObjectSequence& list) {
        for (const Link& l : liveLinks())
            if (RecordRef target = l.other.lock(); target && target->typeId() == kind)
                list.append(target->persistentRef());
    });
}

ZORResult_19_0 Record::reParent(const ZORSmartPointer<CAE::IContainerInterface>& newParent) {
    return run("reParent", [&] {
        Record* c = nullptr;
        if (ZORResult_19_0 r = modelRecord(newParent.getService(), c); !r.isOk()) return r;
        if (!c->holdsRecords())
            return failure(CAE::kInvalidArgument, "the new parent is no container");
        RecordRef old;
        std::lock_guard lock(m_model->structure);
        if (m_place != Place::Child) return refused("only the records made in a container move");
        if (m_deleted || c->m_deleted) return refused("a deleted record takes no part in moves");
        // Walks from the new parent up to the top. With A over B over C, moving A into C meets C,
        // B and then A, and is refused. Letting it through would cut the three off from the root
        // and leave them holding each other alive in a circle.
        for (RecordRef p = RecordRef::share(c); p; p = p->parentRecord())
            if (p.get() == this) return refused("a record cannot move into itself or below itself");
        old = parentRecord();
        if (!old) return refused("the record's container has ended");
        // A move to the present container changes nothing, not even the order of the children.
        // Otherwise releaseChild has to run first: a record has one m_nextOfName and can be in one
        // ring at a time.
        if (old.get() != c) c->adoptChild(old->releaseChild(this));
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::deleteObject() {
    return run("deleteObject", [&] {
        RecordRef removed, parent;   // let go after the lock
        std::vector<RecordRef> met;  // likewise
        std::lock_guard lock(m_model->structure);
        if (m_deleted) return refused("the record is deleted already");
        if (m_place == Place::Root) return refused("the model's root cannot be deleted");
        parent = parentRecord();
        if (!parent) return refused("the record's container has ended");
        // m_place tells which of the parent's lists holds the strong reference. It is moved into
        // removed before the entry goes, so that erasing the entry does not end the record under
        // the lock.
        switch (m_place) {
            case Place::Child:
                removed = parent->releaseChild(this);
                break;
            case Place::Blob:
                // Moving the reference out leaves an empty one in the vector, which the next step
                // erases.
                for (RecordRef& b : parent->extras().blobs)
                    if (b.get() == this) removed = std::move(b);
                std::erase_if(parent->extras().blobs, [](const RecordRef& b) { return !b; });
                break;
            case Place::GenericContainer:
                removed = std::move(parent->extras().genericContainers[m_name]);
                parent->extras().genericContainers.erase(m_name);
                break;
            case Place::Root:
                break;
        }
        // releaseChild has done this for a child already; a blob and a generic container still
        // need it.
        m_parent = WeakRecord();
        // Detaching, marking and unlinking share one lock, so a thread that takes the structure
        // lock sees the subtree either in place or deleted with its links gone.
        markDeleted();
        forgetDeletedLinks(met);
        return ZORResult_19_0();
    });
}

// Goes down the same subtree as markDeleted. met collects strong references to the records on the
// other side, which the caller must let go after the structure lock.
void Record::forgetDeletedLinks(std::vector<RecordRef>& met) {
    forgetLinks(met);
    const Extras& x = extrasOrNone();
    for (const RecordRef& c : x.children) c->forgetDeletedLinks(met);
    for (const RecordRef& b : x.blobs) b->forgetDeletedLinks(met);
    for (const auto& [name, g] : x.genericContainers) g->forgetDeletedLinks(met);
}

// As if this record had ended: no record links to it, notes it or depends on it, and it keeps
// none of its own.
void Record::forgetLinks(std::vector<RecordRef>& met) {
    // Fits both kinds of list: a Link names its record in other, while a dependency entry is the
    // WeakRecord itself.
    const auto naming = [&](const auto& entry) {
        if constexpr (requires { entry.other; })
            return entry.other.guid() == m_guid;
        else
            return entry.guid() == m_guid;
    };
    // An other side that has ended is passed over. A live one is kept in met, so that the
    // reference taken here is not the last one dropped under the lock.
    const auto visit = [&](const WeakRecord& other, auto&& forget) {
        if (RecordRef r = other.lock()) {
            forget(*r);
            met.push_back(std::move(r));
        }
    };
    Extras* x = extrasIfAny();
    if (!x) return;
    // The other side of each entry has the block already: the entry was made in both.
    for (const Link& note : x->backlinks)
        visit(note.other, [&](Record& source) { std::erase_if(source.extras().links, naming); });
    // No loop here erases from the list it walks: backlinks lead to links, links to backlinks. A
    // record linked to itself therefore works too, the loop above having taken the entry out of
    // its own links.
    for (const Link& link : x->links)
        visit(link.other,
              [&](Record& target) { std::erase_if(target.extras().backlinks, naming); });
    for (const WeakRecord& w : x->dependents)
        visit(w, [&](Record& source) { std::erase_if(source.extras().dependencies, naming); });
    for (const WeakRecord& w : x->dependencies)
        visit(w, [&](Record& target) { std::erase_if(target.extras().dependents, naming); });
    // Entries whose other side has ended are still in these lists, so they are cleared whole.
    x->links.clear();
    x->backlinks.clear();
    x->dependencies.clear();
    x->dependents.clear();
}

ZORResult_19_0 Record::isContainer(bool& container) {
    return run("isContainer", [&] {
        container = holdsRecords();
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::isWorkingSetObject(bool& inWorkingSet) {
    return run("isWorkingSetObject", [&] {
        std::lock_guard lock(m_model->structure);
        inWorkingSet = m_inWorkingSet;
        return ZORResult_19_0();
    });
}

void Record::setWorkingSet(bool inWorkingSet) {
    std::lock_guard lock(m_model->structure);
    m_inWorkingSet = inWorkingSet;
}

// The caller must keep shown alive for the call. What is kept of it is a weak reference, so an
// instance does not keep the record it shows alive.
ZORResult_19_0 Record::makeInstance(ZORIServiceInterface* shown) {
    Record* s = nullptr;
    if (ZORResult_19_0 r = modelRecord(shown, s); !r.isOk()) return r;
    std::lock_guard lock(m_model->structure);
    extras().shown = WeakRecord(*s);
    // Stored after shown is set and with release order, so a thread that reads true with acquire
    // order sees shown as well.
    m_isInstance.store(true, std::memory_order_release);
    return {};
}

ZORResult_19_0 Record::getInstancedObject(PersistentRef& object) {
    return run("getInstancedObject", [&] {
        std::lock_guard lock(m_model->structure);
        object = extrasOrNone().shown.lockReference();
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::findObjectByGUID(const ZORUUID& guid, PersistentRef& record) {
    return run("findObjectByGUID", [&] {
        // Only the weak reference is copied under indexLock. Locking the record and looking at its
        // state follow once that lock is gone, so this method never holds both locks at once.
        ZORWeakReference entry;
        {
            std::lock_guard lock(m_model->indexLock);
            if (const GuidSlot* slot = m_model->byGuid.find(guid)) entry = slot->service;
        }
        ZORIService found = entry.lock();
        if (found.isEmpty())
            return failure(CAE::kNotFound, "no record with GUID " + guid.toString());
        Record* r = Record::fromSelf(found.getService());
        {
            // deleteObject leaves the GUID index alone, so a deleted record that someone still
            // holds can be found there and is turned away by its flag.
            std::lock_guard lock(m_model->structure);
            if (r->m_deleted) return failure(CAE::kNotFound, "the record is deleted");
        }
        record = r->persistentRef();
        return ZORResult_19_0();
    });
}

// Called on the target: it notes the source in backlinks, and the source gets the matching entry
// in links under the same key. The two must be made and dropped as a pair, because forgetLinks
// finds the other side through them. The same source and key may be added again and then count as
// two links.
ZORResult_19_0 Record::addBacklink(const PersistentRef& source, ZORUInt64 linkKey) {
    return withOther("addBacklink", source.getService(), [&](Record& sourceRecord) {
        if (m_deleted || sourceRecord.m_deleted) return refused(kDeletedUnlinked);
        extras().backlinks.push_back({WeakRecord(sourceRecord), linkKey});
        sourceRecord.extras().links.push_back({WeakRecord(*this), linkKey});
        return ZORResult_19_0();
    });
}

// Takes away one pair: of two links under key 7, one stays. The source's list is touched only if
// the note was found here, which keeps both sides in step. Finding none is an ok result.
ZORResult_19_0 Record::removeBacklink(const PersistentRef& source, ZORUInt64 linkKey) {
    return withOther("removeBacklink", source.getService(), [&](Record& sourceRecord) {
        Extras* mine = extrasIfAny();
        if (mine && eraseFirst(mine->backlinks, [&](const Link& l) {
                return l.other.guid() == sourceRecord.m_guid && l.key == linkKey;
            }))
            eraseFirst(sourceRecord.extras().links,
                       [&](const Link& l) { return l.other.guid() == m_guid && l.key == linkKey; });
        return ZORResult_19_0();
    });
}

// Called on the source: drops the links from this record to the targets on both sides, whatever
// their key and however many there are.
ZORResult_19_0 Record::cleanupBacklinks(const CAE::PersistentObjectSequence& targets) {
    return run("cleanupBacklinks", [&] {
        std::vector<RecordRef> held;
        if (ZORResult_19_0 r = heldRecordsOf(targets, *m_model, held); !r.isOk()) return r;
        std::lock_guard lock(m_model->structure);
        for (const RecordRef& t : held) {
            if (Extras* theirs = t->extrasIfAny())
                std::erase_if(theirs->backlinks,
                              [&](const Link& l) { return l.other.guid() == m_guid; });
            if (Extras* mine = extrasIfAny())
                std::erase_if(mine->links,
                              [&](const Link& l) { return l.other.guid() == t->m_guid; });
        }
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getLinkCount(ZORInt32& count) {
    return run("getLinkCount", [&] {
        std::lock_guard lock(m_model->structure);
        count = static_cast<ZORInt32>(liveLinks().size());
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getLinkAt(ZORUInt32 index, ZORUInt64& linkKey) {
    return run("getLinkAt", [&] {
        std::lock_guard lock(m_model->structure);
        // The index counts the links left after ended targets are dropped. With links to A, B and
        // C, index 2 is C; once A has ended, C is at 1, so an index does not hold from one call to
        // the next.
        const std::vector<Link>& links = liveLinks();
        if (index >= links.size())
            return failure(CAE::kInvalidArgument, "no link at index " + std::to_string(index));
        linkKey = links[index].key;
        return ZORResult_19_0();
    });
}

// Called on the source. Changes one link and the matching note on the target's side. If the note
// kept the old key, removeBacklink under the new key would not find it and the link would stay.
ZORResult_19_0 Record::setLinkKeyFlags(const PersistentRef& target, ZORUInt64 oldKey,
                                       ZORUInt64 newKey) {
    return withOther("setLinkKeyFlags", target.getService(), [&](Record& targetRecord) {
        std::vector<Link>& links = extras().links;
        auto link = std::find_if(links.begin(), links.end(), [&](const Link& l) {
            return l.other.guid() == targetRecord.m_guid && l.key == oldKey;
        });
        if (link == links.end())
            return failure(CAE::kNotFound, "no link to that record under that key");
        link->key = newKey;
        for (Link& note : targetRecord.extras().backlinks)
            if (note.other.guid() == m_guid && note.key == oldKey) {
                note.key = newKey;
                break;
            }
        return ZORResult_19_0();
    });
}

std::vector<std::pair<ZORUUID, ZORUInt64>> Record::backlinkNotes() {
    std::lock_guard lock(m_model->structure);
    std::vector<std::pair<ZORUUID, ZORUInt64>> notes;
    for (const Link& l : extrasOrNone().backlinks)
        if (!l.other.expired()) notes.emplace_back(l.other.guid(), l.key);
    return notes;
}

ZORResult_19_0 Record::addDependencyLink(const CAE::PersistentObjectSequence& records) {
    return run("addDependencyLink", [&] {
        std::vector<RecordRef> added;
        if (ZORResult_19_0 r = heldRecordsOf(records, *m_model, added); !r.isOk()) return r;
        std::lock_guard lock(m_model->structure);
        // Checked for the whole list before the first entry is written, so a refusal leaves no
        // part of the list linked.
        if (m_deleted || std::any_of(added.begin(), added.end(),
                                     [](const RecordRef& t) { return t->m_deleted.load(); }))
            return refused(kDeletedUnlinked);
        for (const RecordRef& t : added) {
            const WeakRecord target(*t);
            std::vector<WeakRecord>& dependencies = extras().dependencies;
            // A repeated target is linked once: the list A, A gives one dependency here and one
            // dependent entry in A. Skipping both pushes together keeps the two sides in step.
            if (std::find(dependencies.begin(), dependencies.end(), target) != dependencies.end())
                continue;
            dependencies.push_back(target);
            t->extras().dependents.push_back(WeakRecord(*this));
        }
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::removeDependencyLink(const CAE::PersistentObjectSequence& records) {
    return run("removeDependencyLink", [&] {
        std::vector<RecordRef> removed;
        if (ZORResult_19_0 r = heldRecordsOf(records, *m_model, removed); !r.isOk()) return r;
        std::lock_guard lock(m_model->structure);
        for (const RecordRef& t : removed) {
            // Records that this one does not depend on are passed over without an error, since
            // std::erase does nothing where no entry is equal.
            if (Extras* mine = extrasIfAny()) std::erase(mine->dependencies, WeakRecord(*t));
            if (Extras* theirs = t->extrasIfAny())
                std::erase(theirs->dependents, WeakRecord(*this));
        }
        return ZORResult_19_0();
    });
}

std::vector<ZORUUID> Record::dependencyLinks() {
    std::lock_guard lock(m_model->structure);
    std::vector<ZORUUID> guids;
    for (const WeakRecord& w : extrasOrNone().dependencies)
        if (!w.expired()) guids.push_back(w.guid());
    return guids;
}

// Called on the owner. The owner is noted in the attached record and the appendage in the owner's
// list, both weakly, so neither keeps the other alive.
ZORResult_19_0 Record::addAppendage(
    const ZORSmartPointer<CAE::IObjectAppendageInterface>& appendage) {
    return withOther("addAppendage", appendage.getService(), [&](Record& attached) {
        if (m_deleted) return deletedRefusal(true);
        if (&attached == this)
            return failure(CAE::kInvalidArgument, "a record is no appendage of itself");
        // A record has one live owner at a time. Once the former owner has ended, it may be
        // attached anew and the old note is overwritten.
        const WeakRecord& owner = attached.extrasOrNone().owner;
        if (!owner.isEmpty() && !owner.expired())
            return refused("the record is attached to another record already");
        attached.extras().owner = WeakRecord(*this);
        // In this list the key of a Link is the appendage's type id, which hasAppendageOfType and
        // getAppendageOfType search by.
        extras().appendages.push_back({WeakRecord(attached), attached.typeId()});
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::hasAppendageOfType(ZORUInt32 typeId, bool& found) {
    return run("hasAppendageOfType", [&] {
        std::lock_guard lock(m_model->structure);
        const std::vector<Link>& appendages = extrasOrNone().appendages;
        found = std::any_of(appendages.begin(), appendages.end(),
                            [&](const Link& l) { return l.key == typeId && !l.other.expired(); });
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getAppendageOfType(ZORUInt32 typeId, PersistentRef& appendage) {
    return run("getAppendageOfType", [&] {
        std::lock_guard lock(m_model->structure);
        // Ended appendages stay in the list, so the search goes on past them to the first live one
        // of the type, in the order of attaching.
        for (const Link& l : extrasOrNone().appendages)
            if (l.key == typeId)
                if (PersistentRef a = l.other.lockReference()) {
                    appendage = std::move(a);
                    return ZORResult_19_0();
                }
        return failure(CAE::kNotFound, "no appendage of type " + std::to_string(typeId));
    });
}

// Names need not be unique among children: a second one of the same name joins the ring. The hash
// is worked out once, before the lock, and serves both the prefetch and the index.
ZORResult_19_0 Record::createChild(
    const CAE::DPOCreateRecord& record, RecordKind kind,
    ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>& created) {
    if (record.type.isEmpty()) return failure(CAE::kInvalidArgument, "a record needs a type");
    // The name's index slot is on its way while the record is made.
    const std::uint32_t hash = nameHash(record.name);
    if (const Extras* x = extrasIfAny()) x->byName.prefetch(hash);
    // Made before the lock, so that other threads do not wait for it. If the container turns out
    // to be deleted, child lets the new record go after the lock is released.
    RecordRef child = Record::create(m_model, {kind, record.name, record.type, record.className});
    {
        std::lock_guard lock(m_model->structure);
        // Must be tested under the same lock as the adoption, or a deletion in between would leave
        // an unmarked child below a deleted container.
        if (m_deleted) return refused("a deleted container takes no new records");
        adoptChild(child, hash);
    }
    created = child->ref<CAE::IDynamicPersistentObjectInterface>();
    return {};
}

ZORResult_19_0 Record::createDynamicPersistentObject(
    const CAE::DPOCreateRecord& record,
    ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>& created) {
    return run("createDynamicPersistentObject",
               [&] { return createChild(record, RecordKind::Plain, created); });
}

ZORResult_19_0 Record::createDynamicPersistentObjectEx(
    const CAE::DPOCreateRecord& record,
    ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>& created) {
    return run("createDynamicPersistentObjectEx",
               [&] { return createChild(record, RecordKind::Container, created); });
}

ZORResult_19_0 Record::findObjects(
    const CAE::DPOQueryRecord& query,
    ZORSequence<ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>>& found) {
    return run("findObjects", [&] {
        // Refused rather than ignored: leaving out criteria would return records that do not match
        // them.
        if (!query.strings.empty() || !query.values.empty())
            return failure(CAE::kNotSupported, "a search matches name and class name only");
        // Filled apart and moved out after the lock, so that what found held before is not let go
        // under it. No match is an ok result with an empty list, unlike in findChild.
        ZORSequence<ZORSmartPointer<CAE::IDynamicPersistentObjectInterface>> records;
        {
            std::lock_guard lock(m_model->structure);
            forEachNamed(query.name, [&](Record& r) {
                if (sameText(r.m_type.className, query.typeName))
                    records.append(r.ref<CAE::IDynamicPersistentObjectInterface>());
                return true;
            });
        }
        found = std::move(records);
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::findChild(ZORUInt32 kind, const ZORUString& name, PersistentRef& child) {
    return run("findChild", [&] {
        std::lock_guard lock(m_model->structure);
        Record* found = nullptr;
        // Stops at the first record of the kind in ring order: with kinds 1, 2, 2 under one name,
        // asking for 2 gives the second record. setName puts a record last in its ring, so it can
        // change which one is found.
        forEachNamed(name, [&](Record& r) {
            if (r.typeId() == kind) found = &r;
            return !found;
        });
        if (found) {
            child = found->persistentRef();
            return ZORResult_19_0();
        }
        return failure(CAE::kNotFound,
                       "no child " + toUtf8(name) + " of kind " + std::to_string(kind));
    });
}

// Blobs go into a list of their own and not into the name index, so findObjects and findChild do
// not see them.
ZORResult_19_0 Record::createBlob(const CAE::BlobRecord& record,
                                  ZORSmartPointer<CAE::IBlobInterface>& blob) {
    return run("createBlob", [&] {
        RecordRef b = Record::create(
            m_model, {RecordKind::Blob, record.name, u"Simulation.Blob", u"Simulation::Blob"});
        {
            // The contents are set before the blob is listed, so nobody finds it in the container
            // half filled. The blob's data lock is released before the structure lock is taken.
            std::lock_guard data(b->m_data);
            b->extras().blobRecord = record;
        }
        {
            std::lock_guard lock(m_model->structure);
            if (m_deleted) return refused("a deleted container takes no new blobs");
            b->m_parent = WeakRecord(*this);
            b->m_place = Place::Blob;
            extras().blobs.push_back(b);
        }
        blob = b->ref<CAE::IBlobInterface>();
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::getBlobs(ZORSequence<ZORSmartPointer<CAE::IBlobInterface>>& blobs) {
    return gather("getBlobs", blobs, [&](auto& list) {
        for (const RecordRef& b : extrasOrNone().blobs) list.append(b->ref<CAE::IBlobInterface>());
    });
}

ZORResult_19_0 Record::deleteBlob(const ZORSmartPointer<CAE::IBlobInterface>& blob) {
    return run("deleteBlob", [&] {
        Record* b = nullptr;
        if (ZORResult_19_0 r = modelRecord(blob.getService(), b); !r.isOk()) return r;
        RecordRef removed;  // let go after the lock
        std::lock_guard lock(m_model->structure);
        // Only this container's own blobs are searched: a blob of another container in the model
        // is not found and stays as it is.
        std::vector<RecordRef>& blobs = extras().blobs;
        auto it = std::find_if(blobs.begin(), blobs.end(),
                               [&](const RecordRef& r) { return r.get() == b; });
        if (it == blobs.end()) return failure(CAE::kNotFound, "not a blob of this container");
        removed = std::move(*it);
        blobs.erase(it);
        b->m_parent = WeakRecord();
        b->markDeleted();
        return ZORResult_19_0();
    });
}

ZORResult_19_0 Record::findGenericContainer(
    const ZORUString& name, ZORSmartPointer<CAE::IGenericContainerInterface>& container) {
    return run("findGenericContainer", [&] {
        std::lock_guard lock(m_model->structure);
        const auto& containers = extrasOrNone().genericContainers;
        auto it = containers.find(name);
        if (it == containers.end())
            return failure(CAE::kNotFound, "no generic container " + toUtf8(name));
        container = it->second->ref<CAE::IGenericContainerInterface>();
        return ZORResult_19_0();
    });
}

// Unlike children, generic containers have a unique name within their parent. That is tested under
// the lock, after the new record is made; if the name is taken, the record is dropped once the
// lock is released.
ZORResult_19_0 Record::createGenericContainer(
    const ZORUString& name, ZORSmartPointer<CAE::IGenericContainerInterface>& container) {
    return run("createGenericContainer", [&] {
        RecordRef g = Record::create(
            m_model, {RecordKind::GenericContainer, name, u"Simulation.GenericContainer",
                      u"Simulation::GenericContainer"});
        {
            std::lock_guard lock(m_model->structure);
            if (m_deleted) return refused("a deleted container takes no new generic containers");
            auto& containers = extras().genericContainers;
            if (containers.count(name))
                return refused("a generic container of that name exists already");
            g->m_parent = WeakRecord(*this);
            g->m_place = Place::GenericContainer;
            containers.emplace(name, g);
        }
        container = g->ref<CAE::IGenericContainerInterface>();
        return ZORResult_19_0();
    });
}

// Works once: the first success sets genericCreated, and later calls are refused without changing
// owner or flag. The owner is held weakly, so this record does not keep it alive.
ZORResult_19_0 Record::create(const PersistentRef& owner, bool flag) {
    return withOther("create", owner.getService(), [&](Record& ownerRecord) {
        Extras& x = extras();
        if (x.genericCreated) return refused("the generic container is complete already");
        x.genericCreated = true;
        x.genericOwner = WeakRecord(ownerRecord);
        x.genericFlag = flag;
        return ZORResult_19_0();
    });
}

}  // namespace ZOR::Pfw
