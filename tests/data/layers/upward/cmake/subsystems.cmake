set(VT_LIBRARIES base media document editor)
