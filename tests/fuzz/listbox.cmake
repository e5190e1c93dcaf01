kestrel_fuzz(listbox toolkit/controls/listbox.cpp toolkit/controls/scrollbar.cpp
    toolkit/controls/slider.cpp toolkit/controls/valuator.cpp quartz_core)
