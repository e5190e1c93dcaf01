#!/bin/sh
# Code above the platform layer is written as for DOS: it never includes a host header.
root=${1:-.}
found=$(grep -rnE '#[[:space:]]*include[[:space:]]*<(curses|ncurses|ncursesw/[a-z]*|term|unistd|dirent|fcntl|termios|poll|signal|pwd|glob|sys/[a-z_]*)\.h>' \
    "$root/include" "$root/screen" "$root/toolkit" "$root/nls" "$root/shell" "$root/examples" 2>/dev/null)
if [ -n "$found" ]; then
    echo "host headers above the platform layer:"
    echo "$found"
    exit 1
fi
exit 0
