// KFbxObjectWatch and KFbxWatched: a pointer to an object that empties itself
// as the object starts to be destroyed. A holder that hands an object out to
// callers keeps it so: whatever a caller then does with the object, the holder
// never reaches it after its destruction.
#ifndef FBXFILESDK_OBJECT_KFBXOBJECTWATCH_H
#define FBXFILESDK_OBJECT_KFBXOBJECTWATCH_H

class KFbxObject;

// The watches on one object are a list threaded through the watches
// themselves, so watching allocates nothing and cannot be refused.
class KFbxObjectWatch
{
public:
    KFbxObjectWatch() = default;
    ~KFbxObjectWatch() { Watch(nullptr, nullptr); }
    KFbxObjectWatch(const KFbxObjectWatch&) = delete;
    KFbxObjectWatch& operator=(const KFbxObjectWatch&) = delete;

    KFbxObject* GetObject() const { return mObject; }
    // Run by the object as its destruction starts: every watch on it empties.
    static void ForgetObject(KFbxObject* pObject);

protected:
    // Stops watching the object before and watches pObject, whose pointer as
    // the holder's type is pTyped. An object on its way out is not watched.
    void Watch(KFbxObject* pObject, void* pTyped);
    void* GetTyped() const { return mTyped; }

private:
    void Unlink();

    KFbxObject* mObject = nullptr;
    void* mTyped = nullptr;
    KFbxObjectWatch* mPrev = nullptr;
    KFbxObjectWatch* mNext = nullptr;
};

// A watch that answers the holder's type. Reading it needs only the class's
// name, so a header can keep one of a class it merely declares.
template <class T>
class KFbxWatched : public KFbxObjectWatch
{
public:
    KFbxWatched() = default;
    explicit KFbxWatched(T* pObject) { Set(pObject); }

    void Set(T* pObject) { Watch(pObject, pObject); }
    T* Get() const { return static_cast<T*>(GetTyped()); }
};

#endif
