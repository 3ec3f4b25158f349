-- The side-by-side scene in the peer engine; tests/bench/peer/PeerScene.cpp draws the same in
-- ours and tests/bench/peer/run runs both in turn. The game's background, a list over the whole
-- 640 × 1136 window of 60 rows (the stage row image, a number label at its top left, a Japanese
-- title along its bottom; texts from rows.tsv), each label drawn once into a canvas of its own
-- (120 text textures), and 200 turning sparkles drifting over the screen with the game's
-- sparkle image (the settings of sparkle-field.plist). Rows outside the window are not drawn.
-- The warm-up frames sweep the list once; the measured frames scroll it 2 pixels a frame, back
-- and forth. The loop below pumps events, updates, draws and presents, with no sleep and no
-- vsync.
--
--   love tests/bench/peer/love --root DIR [--warmup N] [--frames N] [--shot FILE.png]
--
-- Prints one line: engine=love frames=N wall_ms_median=… wall_ms_p90=… cpu_ms_median=…
-- cpu_ms_p90=… particles=… drawcalls=… renderer=… gl=… (CPU: os.clock, the whole process).

local WIDTH, HEIGHT = 640, 1136
local ROW_WIDTH, ROW_HEIGHT, ROW_PITCH, LIST_MARGIN = 600, 130, 136, 3
local LABEL_SIZE, LABEL_INSET = 30, 15
local SCROLL_PER_FRAME = 2

local options = { root = nil, warmup = 60, frames = 300, shot = nil }
local scene = {}

local function readFile(path)
    local file = assert(io.open(path, "rb"))
    local data = file:read("*a")
    file:close()
    return data
end

local function fileData(path)
    return love.filesystem.newFileData(readFile(path), path:match("[^/]+$"))
end

local function readRows(path)
    local rows = {}
    for line in readFile(path):gmatch("[^\n]+") do
        local number, title = line:match("^([^\t]*)\t(.*)$")
        if number then rows[#rows + 1] = { number = number, title = title } end
    end
    return rows
end

local function isOpaque(imageData)
    for y = 0, imageData:getHeight() - 1 do
        for x = 0, imageData:getWidth() - 1 do
            local _, _, _, a = imageData:getPixel(x, y)
            if a < 1 then return false end
        end
    end
    return true
end

-- Black text on a transparent canvas of the text's size.
local function textCanvas(font, text)
    local canvas = love.graphics.newCanvas(math.ceil(font:getWidth(text)), font:getHeight())
    love.graphics.setCanvas(canvas)
    love.graphics.clear(0, 0, 0, 0)
    love.graphics.setColor(0, 0, 0, 1)
    love.graphics.print(text, font, 0, 0)
    love.graphics.setCanvas()
    love.graphics.setColor(1, 1, 1, 1)
    return canvas
end

local function scrollForFrame(n, range)
    if n < options.warmup then
        if options.warmup < 2 then return 0 end
        return range * n / (options.warmup - 1)
    end
    local phase = (SCROLL_PER_FRAME * (n - options.warmup)) % (2 * range)
    if phase <= range then return phase end
    return 2 * range - phase
end

local function parseArguments(args)
    local i = 1
    while i <= #args do
        local flag, value = args[i], args[i + 1]
        if flag == "--root" then options.root = value
        elseif flag == "--warmup" then options.warmup = tonumber(value)
        elseif flag == "--frames" then options.frames = tonumber(value)
        elseif flag == "--shot" then options.shot = value
        else error("unknown argument " .. tostring(flag)) end
        i = i + 2
    end
    assert(options.root, "--root DIR is needed")
end

local function load(args)
    parseArguments(args)
    -- Nearest-pixel sampling, as SDL's renderer samples our textures by default.
    love.graphics.setDefaultFilter("nearest", "nearest")
    local root = options.root
    local bgData = love.image.newImageData(fileData(root .. "/assets/image/top/bg.png"))
    scene.background = love.graphics.newImage(bgData)
    scene.backgroundOpaque = isOpaque(bgData)
    scene.row = love.graphics.newImage(fileData(root .. "/assets/image/stage/stage_open.png"))
    local font = love.graphics.newFont(
        fileData(root .. "/assets/fonts/logotypejp_mp_b_1.1.ttf"), LABEL_SIZE)
    scene.rows = readRows(root .. "/tests/bench/peer/rows.tsv")
    for _, row in ipairs(scene.rows) do
        row.numberCanvas = textCanvas(font, row.number)
        row.titleCanvas = textCanvas(font, row.title)
    end
    local count = #scene.rows
    scene.range = 2 * LIST_MARGIN + ROW_PITCH * count - (ROW_PITCH - ROW_HEIGHT) - HEIGHT

    local sparkle = love.graphics.newImage(fileData(root .. "/assets/particle/seikai_texture.png"))
    local ps = love.graphics.newParticleSystem(sparkle, 200)
    ps:setEmissionRate(100)
    ps:setParticleLifetime(2, 2)
    ps:setEmissionArea("uniform", 300, 500)
    ps:setDirection(0)
    ps:setSpread(2 * math.pi)
    ps:setSpeed(20, 20)
    ps:setSizes(32 / sparkle:getWidth())
    ps:setColors(1, 0.72, 0.82, 1)
    ps:setRotation(-math.pi, math.pi)
    ps:setSpin(-math.pi / 2, 3 * math.pi / 2)
    ps:start()
    for _ = 1, 180 do ps:update(1 / 60) end -- 3 s: the field is full from the first frame on
    scene.particles = ps
end

local function draw(n)
    local g = love.graphics
    if scene.backgroundOpaque then g.setBlendMode("replace") end
    g.draw(scene.background, 0, 0)
    g.setBlendMode("alpha")
    g.setScissor(0, 0, WIDTH, HEIGHT) -- the list's clip, here the whole window
    local down = scrollForFrame(n, scene.range)
    local left = (WIDTH - ROW_WIDTH) / 2
    for i, row in ipairs(scene.rows) do
        local top = LIST_MARGIN + ROW_PITCH * (i - 1) - down
        if top < HEIGHT and top + ROW_HEIGHT > 0 then
            g.setBlendMode("alpha")
            g.draw(scene.row, left, top)
            g.setBlendMode("alpha", "premultiplied") -- canvases hold premultiplied colour
            g.draw(row.numberCanvas, left + LABEL_INSET, top + LABEL_INSET)
            local title = row.titleCanvas
            g.draw(title, left + (ROW_WIDTH - title:getWidth()) / 2,
                top + ROW_HEIGHT - LABEL_INSET - title:getHeight())
        end
    end
    g.setScissor()
    g.setBlendMode("alpha")
    g.draw(scene.particles, WIDTH / 2, HEIGHT / 2)
end

-- The value below which `fraction` of `values` lie (nearest rank); sorts `values`.
local function percentile(values, fraction)
    table.sort(values)
    local rank = math.max(1, math.ceil(fraction * #values))
    return values[math.min(#values, rank)]
end

local function report(walls, cpus, drawcalls)
    local count = #walls
    local _, _, _, device = love.graphics.getRendererInfo()
    local name = love.graphics.getRendererInfo()
    print(string.format("engine=love frames=%d wall_ms_median=%.3f wall_ms_p90=%.3f "
        .. "cpu_ms_median=%.3f cpu_ms_p90=%.3f particles=%d drawcalls=%d renderer=%s gl=%s",
        count, percentile(walls, 0.5), percentile(walls, 0.9), percentile(cpus, 0.5),
        percentile(cpus, 0.9), scene.particles:getCount(), drawcalls, name,
        (device:gsub(" ", "_"))))
    io.stdout:flush()
end

local function saveShot(imageData)
    local file = assert(io.open(options.shot, "wb"))
    file:write(imageData:encode("png"):getString())
    file:close()
end

function love.run()
    load(love.arg.parseGameArguments(arg))
    love.timer.step()
    local walls, cpus = {}, {}
    local n = 0
    local measuredEnd = options.warmup + options.frames
    local lastWall, lastCpu = love.timer.getTime() * 1000, os.clock() * 1000
    return function()
        love.event.pump()
        for name, a, b, c, d, e, f in love.event.poll() do
            if name == "quit" then return 0 end
            love.handlers[name](a, b, c, d, e, f)
        end
        local dt = love.timer.step()
        scene.particles:update(dt)

        love.graphics.origin()
        love.graphics.clear(0, 0, 0, 1)
        draw(n)
        local shotFrame = options.shot and n == measuredEnd
        if shotFrame then love.graphics.captureScreenshot(saveShot) end
        local drawcalls = love.graphics.getStats().drawcalls
        love.graphics.present()

        local wall, cpu = love.timer.getTime() * 1000, os.clock() * 1000
        if n >= options.warmup and n < measuredEnd then
            walls[#walls + 1] = wall - lastWall
            cpus[#cpus + 1] = cpu - lastCpu
        end
        lastWall, lastCpu = wall, cpu
        n = n + 1
        if n == measuredEnd then
            report(walls, cpus, drawcalls)
            if not options.shot then return 0 end
        elseif n > measuredEnd then
            return 0
        end
    end
end
