set(LAYER_SOURCES app/App.cpp)
