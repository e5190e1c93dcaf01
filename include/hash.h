// A string-keyed hash table with separate chaining: djb2 over the key's
// bytes picks the bucket, new keys go to the end of their bucket's chain,
// and the table owns its values through an optional destroy callback.
#pragma once

#include <cstddef>
#include <cstdint>

using hash_destroy = void (*)(void *value);

struct hash_node {
    char *key;   // owned copy
    void *value; // owned through the table's destroy
    hash_node *next;
};

struct hash_table {
    hash_node **buckets;   // bucket_count chain heads, null = empty
    uint16_t bucket_count; // 0: not set up
    hash_destroy destroy;  // run on a value when it is replaced or freed; may be null
};

// Everything the table and the configuration reader build is allocated here
// (std::malloc by default) and released with std::free; a test may put a
// failing allocator in its place to walk the out-of-memory paths.
extern void *(*hash_allocate)(size_t size);

// A copy of a text made with hash_allocate; null when that fails.
char *hash_copy_text(const char *text);

// The bucket of a key: djb2 in unsigned 32-bit arithmetic, modulo the count;
// 0 for a count of 0 (a table that is not set up).
uint16_t hash_string(const char *key, uint16_t bucket_count);

// 0, or 5 (not enough memory) for a bucket count of 0 or a failed allocation.
int hash_init(hash_table *table, uint16_t bucket_count, hash_destroy destroy);

// 0; 9 for a null key; 5 without buckets or when a node cannot be allocated.
// A present key keeps its stored text and gets the new value, the old one
// destroyed.
int hash_insert(hash_table *table, const char *key, void *value);

// The value of a key (which may itself be null) with found set to 1; null
// with found 0 when the key is absent or null or the table has no buckets.
// Keys are compared byte by byte.
void *hash_find(int *found, const hash_table *table, const char *key);

// Destroys every value, frees every key and node and clears the record.
void hash_free(hash_table *table);
