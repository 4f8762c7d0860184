/*
 * Exercises SerializableDictionary as a snapshot of key and value lists, as an ordinary map and as
 * JSON. OnBeforeSerialize fills the two lists from the map and OnAfterDeserialize rebuilds the map
 * from them, so edits made to the lists in between reach the map. Insertion order has to survive
 * all three forms.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/persistence/dictionary/dictionary_json.h"
#include "game/persistence/dictionary/serializable_dictionary.h"

namespace {

using game::persistence::DictionaryStorage;
using game::persistence::SerializableDictionary;

// Storage type for the third template argument: the value list then holds wrappers, and the actual
// value sits in their inherited data member.
struct Wrapper : DictionaryStorage<std::string> {};

TEST(SerializableDictionary, SnapshotAndRestore) {
  // An empty map still gets both lists, present with no elements, and a successful restore
  // releases them.
  SerializableDictionary<std::string, int> empty;
  empty.OnBeforeSerialize();
  ASSERT_TRUE(empty.SerializedKeys() && empty.SerializedValues());
  EXPECT_EQ(empty.SerializedKeys()->size(), 0u);
  empty.OnAfterDeserialize();
  EXPECT_EQ(empty.Count(), 0u);
  EXPECT_FALSE(empty.SerializedKeys() || empty.SerializedValues());

  SerializableDictionary<int, std::string> uneven;
  uneven.Set(1, "kept");
  // Two keys against one value cannot be paired, so the restore is skipped as a whole: the entry
  // for 1 survives and the lists stay.
  uneven.SerializedKeys() = std::vector<int>{3, 5};
  uneven.SerializedValues() = std::vector<std::string>{"a"};
  uneven.OnAfterDeserialize();
  EXPECT_EQ(uneven.Count(), 1u);
  EXPECT_EQ(uneven[1], "kept");
  EXPECT_EQ(uneven.SerializedKeys()->size(), 2u);  // left as they were

  SerializableDictionary<std::string, int> repeated;
  // With a repeated key the later value wins, so x ends as 2 in a single entry.
  repeated.SerializedKeys() = std::vector<std::string>{"x", "x"};
  repeated.SerializedValues() = std::vector<int>{1, 2};
  repeated.OnAfterDeserialize();
  EXPECT_EQ(repeated.Count(), 1u);
  EXPECT_EQ(repeated["x"], 2);

  SerializableDictionary<int, std::string, Wrapper> wrapped;
  wrapped.Set(7, "seven");
  wrapped.Set(2, "two");
  wrapped.OnBeforeSerialize();
  ASSERT_EQ(wrapped.SerializedValues()->size(), 2u);
  EXPECT_EQ((*wrapped.SerializedValues())[0].data, "seven");
  (*wrapped.SerializedValues())[1].data = "TWO";
  wrapped.OnAfterDeserialize();
  EXPECT_EQ(wrapped.Keys(), (std::vector<int>{7, 2}));
  EXPECT_EQ(wrapped[2], "TWO");
}

TEST(SerializableDictionary, MapOperationsKeepInsertionOrder) {
  SerializableDictionary<std::string, double> map;
  map.Add("coins", 10);
  map.Add("keys", 2);
  map.Set("gems", 1);
  map.Set("coins", 11);  // replaces in place
  EXPECT_EQ(map.Keys(), (std::vector<std::string>{"coins", "keys", "gems"}));
  EXPECT_THROW(map.Add("keys", 3), std::invalid_argument);
  EXPECT_THROW(static_cast<void>(map["missing"]), std::out_of_range);
  EXPECT_TRUE(map.Contains({"keys", 2}));
  // Removal by pair also compares the value: keys holds 2, so a pair with 3 removes nothing.
  EXPECT_FALSE(map.Remove(std::pair<std::string, double>{"keys", 3}));
  EXPECT_TRUE(map.Remove("coins"));
  EXPECT_FALSE(map.Remove("coins"));
  // Since coins was removed, this Set appends it at the end, unlike the earlier Set that kept its
  // place.
  map.Set("coins", 1);
  EXPECT_EQ(map.Keys(), (std::vector<std::string>{"keys", "gems", "coins"}));
  double value = 0;
  EXPECT_TRUE(map.TryGetValue("gems", value));
  EXPECT_EQ(value, 1);

  std::vector<std::pair<std::string, double>> array(4);
  // Three entries from index 1 fill slots 1 to 3 of the four. From index 2 they would need a slot
  // 4, so that copy has to throw.
  map.CopyTo(array, 1);
  EXPECT_EQ(array[1].first, "keys");
  EXPECT_THROW(map.CopyTo(array, 2), std::out_of_range);

  const std::vector<std::pair<std::string, double>> source{{"a", 1}, {"b", 2}, {"a", 3}};
  SerializableDictionary<std::string, double> copy;
  copy.CopyFrom(source);
  EXPECT_EQ(copy.Keys(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(copy["a"], 3);
}

TEST(SerializableDictionary, JsonEntriesFollowInsertionOrderAndIntegerKeysRoundTrip) {
  SerializableDictionary<std::int32_t, std::string> quests;
  // Numeric order would put -3 first, so the expected text shows that insertion order decides. The
  // integer keys become JSON strings.
  quests.Set(12, "b");
  quests.Set(-3, "a");
  const auto json = game::persistence::DictionaryToJson(quests, "T, M");
  EXPECT_EQ(json.dump(), R"({"$type":"T, M","12":"b","-3":"a"})");
  SerializableDictionary<std::int32_t, std::string> back;
  // ReadDictionary takes the enclosing object and a member name, hence the wrapping under m.
  // Equality with the source also shows that $type was not read as an entry.
  game::persistence::ReadDictionary(game::persistence::Json{{"m", json}}, "m", back);
  EXPECT_EQ(back, quests);
  EXPECT_THROW(game::persistence::ReadDictionary(
                   game::persistence::Json::parse(R"({"m": {"x1": "a"}})"), "m", back),
               game::persistence::SaveFormatError);
}

}  // namespace
