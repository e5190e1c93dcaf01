/*
 * Implements a string-keyed hash table with chained buckets. Keys are copied into the table, while
 * values are plain pointers that pass to the optional destroy callback when they are replaced or
 * the table is freed. A table must go through hash_init before use; one with no buckets finds
 * nothing and refuses inserts.
 */
#include "hash.h"

#include <cstdlib>
#include <cstring>

#include "platform/dos.h"

// What this returns is released with std::free, so a replacement must hand out memory that
// std::free accepts.
void *(*hash_allocate)(size_t size) = std::malloc;

char *hash_copy_text(const char *text) {
    size_t size = std::strlen(text) + 1;
    char *copy = static_cast<char *>(hash_allocate(size));
    if (copy != nullptr) {
        std::memcpy(copy, text, size);
    }
    return copy;
}

uint16_t hash_string(const char *key, uint16_t bucket_count) {
    if (bucket_count == 0) {
        return 0; // a table that is not set up has no bucket to pick
    }
    // The 32-bit sum may wrap, which is harmless for a hash. With 16 buckets, "a" gives 5381 * 33
    // + 97 = 177670, which is bucket 6.
    uint32_t hash = 5381;
    for (const unsigned char *byte = reinterpret_cast<const unsigned char *>(key); *byte != 0;
         ++byte) {
        hash = hash * 33u + *byte;
    }
    return static_cast<uint16_t>(hash % bucket_count);
}

int hash_init(hash_table *table, uint16_t bucket_count, hash_destroy destroy) {
    *table = {};
    if (bucket_count == 0) {
        return DOS_ENOMEM;
    }
    size_t size = sizeof(hash_node *) * bucket_count;
    auto **buckets = static_cast<hash_node **>(hash_allocate(size));
    if (buckets == nullptr) {
        return DOS_ENOMEM;
    }
    std::memset(buckets, 0, size);
    *table = {buckets, bucket_count, destroy};
    return 0;
}

int hash_insert(hash_table *table, const char *key, void *value) {
    if (key == nullptr) {
        return DOS_EINVAL;
    }
    if (table->bucket_count == 0) {
        return DOS_ENOMEM;
    }
    // link points at the pointer to the current node, so after a failed search it is the empty
    // slot where the new node is hooked in, even in an empty bucket.
    hash_node **link = &table->buckets[hash_string(key, table->bucket_count)];
    for (; *link != nullptr; link = &(*link)->next) {
        if (std::strcmp((*link)->key, key) == 0) {
            if (table->destroy != nullptr) {
                table->destroy((*link)->value);
            }
            (*link)->value = value;
            return 0;
        }
    }
    // Until the node is linked, a failure leaves the table unchanged and the value with the
    // caller.
    auto *node = static_cast<hash_node *>(hash_allocate(sizeof(hash_node)));
    if (node == nullptr) {
        return DOS_ENOMEM;
    }
    node->key = hash_copy_text(key);
    if (node->key == nullptr) {
        std::free(node);
        return DOS_ENOMEM;
    }
    node->value = value;
    node->next = nullptr;
    *link = node;
    return 0;
}

void *hash_find(int *found, const hash_table *table, const char *key) {
    *found = 0;
    if (key == nullptr || table->bucket_count == 0) {
        return nullptr;
    }
    for (hash_node *node = table->buckets[hash_string(key, table->bucket_count)]; node != nullptr;
         node = node->next) {
        if (std::strcmp(node->key, key) == 0) {
            *found = 1;
            return node->value;
        }
    }
    return nullptr;
}

void hash_free(hash_table *table) {
    for (uint16_t i = 0; i < table->bucket_count; ++i) {
        hash_node *node = table->buckets[i];
        while (node != nullptr) {
            // Read before the node is freed.
            hash_node *next = node->next;
            if (table->destroy != nullptr) {
                table->destroy(node->value);
            }
            std::free(node->key);
            std::free(node);
            node = next;
        }
    }
    std::free(table->buckets);
    *table = {};
}
