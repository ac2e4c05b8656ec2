// The character solver's 177 parameters: their fixed description (name, mode
// kind, value type, range and defaults) and KFbxCharacterPropertyValues, the
// per-character store of each parameter's current mode and value that the
// readers fill and the character's solver properties mirror.
#ifndef FBXFILESDK_CHARACTER_KFBXCHARACTERPROPERTYINFO_H
#define FBXFILESDK_CHARACTER_KFBXCHARACTERPROPERTYINFO_H

// Mode kinds: 0 none, 1 on/off, 2 Off/Auto/User, 3 Auto/User.
// Value types: 0 on/off, 1 percentage, 2 number, 3 distance, 4 angle,
// 5 enumeration, 6 whole number.
struct KFbxCharacterPropertyInfo
{
    int parentIndex;
    unsigned int modeKind;
    unsigned int valueType;
    float minimum;
    float maximum;
    unsigned int defaultMode;
    float defaultValue;
    const char* name;
};

const int kCharacterPropertyInfoCount = 177;

// Searches over a table of kCharacterPropertyInfoCount entries.
class CharacterPropertyTable
{
public:
    // The index of the first entry named pName (case-sensitive); -1 when none
    // is, or for a null table or name.
    static int FindIndexByName(const KFbxCharacterPropertyInfo* pTable, const char* pName);
};

class KFbxCharacterPropertyValues
{
public:
    KFbxCharacterPropertyValues();
    ~KFbxCharacterPropertyValues();
    KFbxCharacterPropertyValues(const KFbxCharacterPropertyValues&) = delete;
    KFbxCharacterPropertyValues& operator=(const KFbxCharacterPropertyValues&) = delete;

    // Every entry back to its default mode and value.
    void SetDefaults();
    // Stores the mode only when the entry's mode kind allows it.
    void SetMode(int pIndex, unsigned int pMode);
    unsigned int GetMode(int pIndex) const;
    // Stores the value as given, without range check. The component is
    // ignored: an entry holds a single value.
    void SetValue(int pIndex, double pValue, int pComponent);
    double GetValue(int pIndex, int pComponent) const;

    // False when the records could not be allocated; every operation then
    // does nothing and answers 0.
    bool IsValid() const { return mRecords != nullptr; }

private:
    struct Record
    {
        unsigned int mMode;
        double mValue;
    };

    // The record of an index, null outside 0 .. count - 1 or without records.
    Record* RecordAt(int pIndex) const;

    Record* mRecords;
};

#endif
