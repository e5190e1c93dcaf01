kestrel_fuzz(edit toolkit/controls/gapbuffer.cpp toolkit/controls/edit.cpp
    toolkit/controls/entry.cpp quartz_core)
