/*
 * Exercises a chained hash table with text keys from setup to release, looking at its buckets
 * directly where order or placement matters. Values are heap texts that the table owns: inserting
 * hands them over, and replacing or freeing passes them to a destroy callback that notes each one
 * in a shared list before releasing it. The fixture clears that list before a test and frees the
 * table after it. Running out of memory is simulated through the global allocation hook, which has
 * to be put back afterwards.
 */
#include "hash.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Values are heap texts; destroy records which one went, then frees it.
std::vector<std::string> destroyed;

// The text is recorded before it is freed, since the list needs to copy it. A null value is noted
// as "(null)", and free() accepts null.
void destroy_text(void *value) {
    destroyed.emplace_back(value != nullptr ? static_cast<char *>(value) : "(null)");
    std::free(value);
}

char *text(const char *s) {
    char *copy = static_cast<char *>(std::malloc(std::strlen(s) + 1));
    std::strcpy(copy, s);
    return copy;
}

// Keeps the link order, so a comparison checks both what is in the chain and where new nodes were
// attached.
std::vector<std::string> chain(const hash_table &table, uint16_t bucket) {
    std::vector<std::string> keys;
    for (hash_node *node = table.buckets[bucket]; node != nullptr; node = node->next) {
        keys.emplace_back(node->key);
    }
    return keys;
}

struct hash_fixture : testing::Test {
    // Zeroed so that TearDown can free it even if a test did not get as far as a successful
    // hash_init().
    hash_table table{};
    // The list is global and the previous test's TearDown adds to it, so it has to be emptied
    // here.
    void SetUp() override { destroyed.clear(); }
    void TearDown() override { hash_free(&table); }
};

TEST(hash_string, is_djb2_modulo_the_bucket_count) {
    // djb2("") = 5381; djb2("a") = 5381 * 33 + 97 = 177670.
    EXPECT_EQ(hash_string("", 100), 5381 % 100);
    EXPECT_EQ(hash_string("a", 1000), 177670 % 1000);
    // Bytes above 127 count as unsigned; the sum wraps in 32 bits.
    uint32_t h = 5381;
    // Signed characters would add negative numbers for the first two bytes, so the loop below
    // casts to unsigned. The key is long enough for the 32-bit sum to wrap.
    const char *key = "\xff\xfe window.text.foreground and more to overflow";
    for (const char *p = key; *p; ++p) {
        h = h * 33u + static_cast<unsigned char>(*p);
    }
    EXPECT_EQ(hash_string(key, 50), h % 50);
    EXPECT_EQ(hash_string(key, 65535), h % 65535);
    // A table that is not set up has no buckets: the answer is 0, not a
    // division by zero.
    EXPECT_EQ(hash_string(key, 0), 0);
    EXPECT_EQ(hash_string("", 0), 0);
}

TEST_F(hash_fixture, init_refuses_zero_buckets_and_leaves_a_cleared_record) {
    table.bucket_count = 7; // stale contents must not survive
    EXPECT_EQ(hash_init(&table, 0, destroy_text), 5);
    EXPECT_EQ(table.buckets, nullptr);
    EXPECT_EQ(table.bucket_count, 0);
    EXPECT_EQ(table.destroy, nullptr);
    // Preset to 1 to prove that hash_find() writes the 0 itself. With no buckets there is nothing
    // to search, and an insert is refused with the same 5 as a failed init.
    int found = 1;
    EXPECT_EQ(hash_find(&found, &table, "a"), nullptr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(hash_insert(&table, "a", nullptr), 5);
}

TEST_F(hash_fixture, new_keys_are_appended_to_their_chain) {
    // A single bucket forces all keys into one chain, which makes the append order visible. "menu"
    // and "Menu" must remain two entries.
    ASSERT_EQ(hash_init(&table, 1, destroy_text), 0);
    for (const char *key : {"window", "menu", "desktop", "Menu"}) {
        ASSERT_EQ(hash_insert(&table, key, text(key)), 0);
    }
    EXPECT_EQ(chain(table, 0), (std::vector<std::string>{"window", "menu", "desktop", "Menu"}));

    // With many buckets each key sits in the bucket djb2 gives it.
    hash_table wide{};
    ASSERT_EQ(hash_init(&wide, 100, nullptr), 0);
    ASSERT_EQ(hash_insert(&wide, "desktop", nullptr), 0);
    EXPECT_EQ(chain(wide, hash_string("desktop", 100)), std::vector<std::string>{"desktop"});
    hash_free(&wide);
}

TEST_F(hash_fixture, find_is_exact_and_tells_a_null_value_from_absence) {
    ASSERT_EQ(hash_init(&table, 3, destroy_text), 0);
    ASSERT_EQ(hash_insert(&table, "fill", text("1")), 0);
    ASSERT_EQ(hash_insert(&table, "empty", nullptr), 0);
    int found = 0;
    EXPECT_STREQ(static_cast<char *>(hash_find(&found, &table, "fill")), "1");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(hash_find(&found, &table, "empty"), nullptr);
    EXPECT_EQ(found, 1);
    // Near misses: another case, a prefix, a trailing blank and the empty key.
    for (const char *absent : {"Fill", "fil", "fill ", ""}) {
        found = 1;
        EXPECT_EQ(hash_find(&found, &table, absent), nullptr) << absent;
        EXPECT_EQ(found, 0) << absent;
    }
    found = 1;
    EXPECT_EQ(hash_find(&found, &table, nullptr), nullptr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(hash_insert(&table, nullptr, nullptr), 9);
}

TEST_F(hash_fixture, replacing_destroys_the_old_value_and_keeps_the_stored_key) {
    ASSERT_EQ(hash_init(&table, 1, destroy_text), 0);
    ASSERT_EQ(hash_insert(&table, "a", text("first")), 0);
    ASSERT_EQ(hash_insert(&table, "b", text("other")), 0);
    // Remembered to check by address that replacing a value keeps the table's own key. The array
    // passed next has equal text at a different address, so storing the caller's pointer would be
    // noticed.
    char *stored_key = table.buckets[0]->key;
    char key[] = "a";
    ASSERT_EQ(hash_insert(&table, key, text("second")), 0);
    EXPECT_EQ(destroyed, std::vector<std::string>{"first"});
    EXPECT_EQ(table.buckets[0]->key, stored_key);
    EXPECT_EQ(chain(table, 0), (std::vector<std::string>{"a", "b"}));
    int found;
    EXPECT_STREQ(static_cast<char *>(hash_find(&found, &table, "a")), "second");

    // The table keeps its own copy of a new key.
    char transient[] = "c";
    ASSERT_EQ(hash_insert(&table, transient, nullptr), 0);
    // Changing the caller's array after the insert must not rename the entry, so "c" is still
    // found.
    transient[0] = 'x';
    hash_find(&found, &table, "c");
    EXPECT_EQ(found, 1);
}

TEST_F(hash_fixture, free_destroys_every_value_and_clears_the_record) {
    ASSERT_EQ(hash_init(&table, 2, destroy_text), 0);
    for (const char *key : {"a", "b", "c", "d", "e"}) {
        ASSERT_EQ(hash_insert(&table, key, text(key)), 0);
    }
    hash_free(&table);
    // The order of destruction follows the buckets, so it is sorted away and only the set of
    // values is compared.
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(destroyed, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(table.buckets, nullptr);
    EXPECT_EQ(table.bucket_count, 0);
    EXPECT_EQ(table.destroy, nullptr);
    hash_free(&table); // a cleared table frees as empty
}

// Allocation fails after a given number of successes.
int allocations_left;
// With a count of 1 the first call succeeds and later ones return null; the count keeps falling
// below zero, which still means failure.
void *failing_allocate(size_t size) {
    return allocations_left-- > 0 ? std::malloc(size) : nullptr;
}

TEST_F(hash_fixture, failed_allocations_report_no_memory_and_change_nothing) {
    hash_allocate = failing_allocate;
    allocations_left = 0;
    EXPECT_EQ(hash_init(&table, 4, destroy_text), 5);
    EXPECT_EQ(table.bucket_count, 0);

    // The one allowed allocation goes to the bucket array.
    allocations_left = 1;
    ASSERT_EQ(hash_init(&table, 4, destroy_text), 0);
    for (int left : {0, 1}) { // the node, then the key copy
        allocations_left = left;
        EXPECT_EQ(hash_insert(&table, "a", nullptr), 5);
        int found = 1;
        hash_find(&found, &table, "a");
        EXPECT_EQ(found, 0);
    }
    // Restored because the hook is global and the next tests allocate through it.
    hash_allocate = std::malloc;
}

} // namespace
