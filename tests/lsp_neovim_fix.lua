-- Neovim applies a quick fix of `scenarioc lsp`: the server is configured
-- from editors/neovim (its lsp/scenarioc.lua, the filetype detection), the
-- train source holds a decimal point where a whole number belongs, and
-- vim.lsp.buf.code_action() with the cursor on it takes the one fix
-- offered; the diagnostic clears. Ends Neovim with status 0 when all held,
-- 1 otherwise (the reason on stderr).
local editors = os.getenv('LSP_EDITORS')
local train = os.getenv('LSP_TRAIN_SOURCE')
local want_line = tonumber(os.getenv('LSP_FAULT_LINE'))  -- 0-based
local want_text = os.getenv('LSP_FIXED_LINE')

local function fail(why)
  io.stderr:write('neovim quick fix: ' .. why .. '\n')
  vim.cmd('cquit 1')
end

local function run()
  vim.opt.runtimepath:append(editors)
  vim.cmd('runtime! ftdetect/scenario.lua')
  vim.cmd('edit ' .. vim.fn.fnameescape(train))
  local buf = vim.api.nvim_get_current_buf()
  if vim.bo[buf].filetype ~= 'scenario' then
    return fail('filetype "' .. vim.bo[buf].filetype .. '", expected "scenario"')
  end

  local config = dofile(editors .. '/lsp/scenarioc.lua')
  local client
  if vim.lsp.enable then
    vim.lsp.config('scenarioc', config)
    vim.lsp.enable('scenarioc')
    vim.wait(10000, function() return #vim.lsp.get_clients({ bufnr = buf }) > 0 end, 20)
    client = (vim.lsp.get_clients({ bufnr = buf })[1] or {}).id
  else
    -- Before 0.11: the same configuration, started by hand.
    client = vim.lsp.start_client({
      name = 'scenarioc',
      cmd = config.cmd,
      root_dir = vim.fn.fnamemodify(train, ':h'),
    })
    if client then vim.lsp.buf_attach_client(buf, client) end
  end
  if not client then return fail('the server did not start') end

  if not vim.wait(15000, function() return #vim.diagnostic.get(buf) > 0 end, 20) then
    return fail('no diagnostics arrived')
  end
  local got = vim.diagnostic.get(buf)
  if #got ~= 1 or got[1].lnum ~= want_line then
    return fail('expected one diagnostic on line ' .. want_line .. ', got ' .. vim.fn.json_encode(got))
  end

  -- The author asks for the actions on the fault and takes the first.
  vim.api.nvim_win_set_cursor(0, { want_line + 1, got[1].col })
  local offered = {}
  vim.ui.select = function(items, _, on_choice)
    for _, item in ipairs(items) do
      local action = item.action or item[2] or item
      table.insert(offered, action.title)
    end
    on_choice(items[1], 1)
  end
  vim.lsp.buf.code_action()
  if not vim.wait(15000, function() return #vim.diagnostic.get(buf) == 0 end, 20) then
    return fail('the diagnostic stayed; actions offered: ' .. vim.fn.json_encode(offered))
  end
  local line = vim.api.nvim_buf_get_lines(buf, want_line, want_line + 1, false)[1]
  if line ~= want_text then
    return fail('the line reads "' .. line .. '", expected "' .. want_text .. '"')
  end
  io.stdout:write('neovim quick fix: offered ' .. vim.fn.json_encode(offered) .. '\n')
  vim.lsp.stop_client(client)
  vim.wait(5000, function() return vim.lsp.get_client_by_id(client) == nil end, 20)
  io.stdout:write('neovim quick fix: passed\n')
  vim.cmd('qall!')
end

local ok, err = pcall(run)
if not ok then fail(tostring(err)) end
